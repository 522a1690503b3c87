"""Programs for people, built on the end-to-end tests' helpers: pictures of
the window (screenshot), Korvel.exe under wine (windows_session), and
winprobe.exe, which reads what Windows reports about a window."""

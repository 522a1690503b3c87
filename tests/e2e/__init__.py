"""Korvel's end-to-end tests: the real program on real desktops, driven as a
user would. The test modules (test_*.py) are run as `python3 -m
e2e.test_window` with the folder tests/ on PYTHONPATH, as CTest and ./dev
run them; helpers/ holds what they share, tools/ what ./dev runs for people
(pictures of the window, Korvel.exe under wine, winprobe.exe)."""

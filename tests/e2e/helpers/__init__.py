"""What the end-to-end tests share: private desktops (desktop), the wine
session and Korvel.exe in it (winesession, wine), input methods
(inputmethod), the texts and bounds the user should meet (expected), and the
base test case with its command line (case)."""

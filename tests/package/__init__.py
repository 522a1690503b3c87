"""The release packages as their users meet them, on the end-to-end tests'
desktops: `python3 -m package.portable_folder` and `python3 -m
package.windows_zip`, with tests/ on PYTHONPATH."""

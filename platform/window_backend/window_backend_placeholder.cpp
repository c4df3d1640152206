// Keeps the library non-empty while the window-system layer is being written.

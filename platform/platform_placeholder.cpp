// Keeps the library non-empty while its services are being written.

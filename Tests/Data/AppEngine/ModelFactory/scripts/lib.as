int libValue() { return 7; }

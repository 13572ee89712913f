int $fn$() { return 3; }

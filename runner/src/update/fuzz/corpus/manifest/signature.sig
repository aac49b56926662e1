Zm9v

// Placeholder until the reader's tests are written.

// Tests of the runner's activity module.

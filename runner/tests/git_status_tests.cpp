// Tests of the runner's git_status module.

// Tests of the runner's transcript module.

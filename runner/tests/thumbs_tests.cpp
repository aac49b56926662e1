// Tests of the runner's thumbs module.

// Tests of the runner's agent_sessions module.

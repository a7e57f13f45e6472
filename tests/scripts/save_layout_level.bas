' Runs after a saved layout script: the system recorded the commit level of its variable.
Assert Simulator.ConfigurationLevel = commitLevel, "commit level " + Str(Simulator.ConfigurationLevel) + ", the script's variable " + Str(commitLevel)
Print "commit level: " + Str(Simulator.ConfigurationLevel)

# The units of this small tree's state and what each may include.
set(state_files_DemoOrganisation Demo)
set(state_uses_AppState Navigation)
set(state_uses_Navigation "")
set(state_uses_Composer Navigation Sheets)
set(state_uses_Sheets "")
set(state_uses_DemoOrganisation Navigation)
set(state_uses_Gone "")

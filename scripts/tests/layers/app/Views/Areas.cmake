# The areas each view area of this small tree may include.
set(uses_Board Inbox)
set(uses_Inbox Board Shell)
set(uses_Shared Board)
set(uses_Shell Board Shared Sidebar)

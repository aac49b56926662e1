# What each unit of the app state may include of the others, one line a unit: the families it uses and,
# where it still takes the whole state, its root (AppState). A unit is a family of the state, the root,
# or a reader of families, with its header State/<Unit>.h; its files are those of State/ whose names
# begin with its name, or with the name its `state_files_` line gives. The `layers` test fails on an
# include of a unit's header that its line does not name, on a name none of its files needs, and on a
# file of no unit that includes a unit's header.
# A family handed its services names AppState no more: what it asks of the state comes as its `Moves`.
set(state_files_DemoOrganisation Demo)
set(state_files_ScriptPlayer Script)

# The root: it makes every family and holds the moves that cross them.
set(state_uses_AppState CommandPalette Composer DemoOrganisation GoalList InboxState Navigation NotesAndDocs Preferences ScriptPlayer Sheets TaskOperations TaskPopovers WindowLayout)
set(state_uses_Navigation "")
set(state_uses_WindowLayout "")
set(state_uses_Preferences "")
set(state_uses_TaskPopovers "")
set(state_uses_Composer DemoOrganisation GoalList InboxState Navigation NotesAndDocs)
set(state_uses_Sheets "")
set(state_uses_NotesAndDocs ShownAges)
# A command runner: its commands act on the families they name.
set(state_uses_CommandPalette Composer Navigation NotesAndDocs Preferences Sheets TaskOperations TaskPopovers WindowLayout)
set(state_uses_InboxState DemoOrganisation GoalList Preferences TaskOperations)
set(state_uses_GoalList DemoOrganisation Navigation)
set(state_uses_TaskOperations Composer DemoOrganisation Sheets)
set(state_uses_DemoOrganisation Composer GoalList Navigation NotesAndDocs)
# The demo's hands: a script's steps act on every family.
set(state_uses_ScriptPlayer AppState CommandPalette Composer DemoOrganisation GoalList InboxState Navigation NotesAndDocs Preferences Sheets TaskOperations TaskPopovers WindowLayout)
set(state_uses_ShownAges "")
set(state_uses_TaskListModel "")
set(state_uses_DesktopNotifier Preferences)
set(state_uses_SidebarFacts DemoOrganisation InboxState NotesAndDocs)

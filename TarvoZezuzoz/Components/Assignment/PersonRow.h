#pragma once

// The row of one person in the assign and reviewers popovers: a check mark in a slot of its own
// (kept when hidden), the avatar, the name (semibold when checked) and "@" with the login, which
// gives way first when room is short. Its parts are named `prefix` + ".check", ".name".

#include <TarvoZezuzoz/Components/Assignment/FilterPopover.h>
#include <TarvoZezuzoz/Models/Agent.h>

#include <QString>

FilterRow* personRow(const Agent& person, const QString& name, bool checked, const QString& prefix, QWidget* parent);

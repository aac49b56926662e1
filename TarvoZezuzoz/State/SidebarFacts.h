#pragma once

// The numbers of the sidebar's navigation rows, read from the families that keep them and, signed in,
// the client.

#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>

class Clock;
class DemoOrganisation;
class InboxState;
class NotesAndDocs;
class ZezuzozClient;

namespace SidebarFactsReader {

SidebarFacts read(const ZezuzozClient& client, const InboxState& inbox, const NotesAndDocs& notesAndDocs, const DemoOrganisation& demo);
// New intake requests, not yet looked at.
std::int64_t newIntake(const DemoOrganisation& demo);
// When the quiet hours now in force end; none outside quiet hours or without a factory's setting.
std::optional<SidebarRules::TimePoint> quietUntil(const ZezuzozClient& client, const Clock& clock);

} // namespace SidebarFactsReader

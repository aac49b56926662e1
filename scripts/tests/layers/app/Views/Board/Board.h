#pragma once
#include <TarvoZezuzoz/Views/Inbox/Inbox.h>
#include <TarvoZezuzoz/Views/Shared/Marks.h>

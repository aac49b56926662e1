#pragma once
#include <TarvoZezuzoz/Models/BoardCardRules.h>
#include <TarvoZezuzoz/Models/ColourRoles.h>
#include <TarvoZezuzoz/Models/Ids.h>
#include <TarvoZezuzoz/Models/Markdown.h>

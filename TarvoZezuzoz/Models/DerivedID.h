#pragma once

// Identities for records the factory sends without one of their own (change requests, review
// findings, intake messages): derived from the parent's id, the kind of part and its position, so the
// same record keeps its identity across conversions and two parts of one parent never share one.

#include <QUuid>

#include <cstddef>
#include <string_view>

QUuid derivedID(std::string_view parent, std::string_view part, std::size_t position);

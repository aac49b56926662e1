#pragma once
// The ports report as "ports" carries it: the machine's name on the tailnet and its listening ports.
#include <TarvoKit/Wire/RunnerToolReports.h>

namespace ports {

using Tailnet = Wire::RunnerTailnet;
using Port = Wire::RunnerPort;
using Report = Wire::RunnerPortsReport;

}  // namespace ports

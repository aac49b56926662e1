#pragma once

// The one doc of the sample organisation, offered while no factory is signed in. It is made on
// first use and kept, so its edited time ages from two minutes before that.

#include <TarvoKit/Wire/Docs.h>

#include <chrono>

namespace DemoDoc {

inline const Wire::Doc& doc()
{
    static const Wire::Doc sample = [] {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        Wire::Doc doc;
        doc.id = "demo";
        doc.title = "Docs in Tarvo Zezuzoz";
        // Sample goals are known by their names.
        doc.goal = "Auth overhaul";
        doc.createdBy = "maya";
        doc.createdAt = 1762000000000;
        doc.updatedAt = std::uint64_t(now.count()) - 120000;
        return doc;
    }();
    return sample;
}

} // namespace DemoDoc

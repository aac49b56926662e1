#pragma once

// The one doc of the sample organisation, offered while a factory is known but not signed in.

#include <TarvoKit/Wire/Docs.h>

namespace DemoDoc {

inline Wire::Doc doc()
{
    Wire::Doc doc;
    doc.id = "demo";
    doc.title = "Passkey sign-in: plan";
    doc.goal = "goal-auth";
    return doc;
}

} // namespace DemoDoc

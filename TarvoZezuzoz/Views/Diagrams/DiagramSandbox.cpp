#include "DiagramSandbox.h"

#include <TarvoZezuzoz/Models/Diagrams/DiagramPage.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>

SandboxedPage* makeDiagramSandbox(QWidget* parent)
{
    auto* page = new SandboxedPage(true, parent, SandboxedPage::Origin::own);
    if (const auto& bundle = DiagramPage::load())
        page->serve(QString::fromLatin1(DiagramPage::libraryName), QByteArrayLiteral("text/javascript"), bundle->mermaid);
    return page;
}

#include "MarkdownPreviewTab.h"

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>

#include <QVBoxLayout>

MarkdownPreviewTab::MarkdownPreviewTab(AppState& state, QWidget* parent) : QWidget(parent), m_preview(new MarkdownPreview(&state, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
}

void MarkdownPreviewTab::setSource(const QString& source)
{
    m_preview->setSource(source);
}

#pragma once

// The Preview tab of a Markdown editor: the app's Markdown renderer showing the editor's text.

#include <TarvoZezuzoz/Components/Text/MarkdownPreviewPane.h>

#include <QWidget>

class AppState;
class MarkdownPreview;

class MarkdownPreviewTab final : public QWidget, public MarkdownPreviewPane {
    Q_OBJECT
public:
    MarkdownPreviewTab(AppState& state, QWidget* parent);

    void setSource(const QString& source) override;
    MarkdownPreview& preview() const { return *m_preview; }

private:
    MarkdownPreview* m_preview;
};

#pragma once

// What the Markdown editor needs of the preview it shows in its Preview tab: a widget that takes
// the Markdown source. The editor is given a maker of such widgets, so the renderer stays its own.

#include <QString>

#include <functional>

class QWidget;

class MarkdownPreviewPane {
public:
    virtual ~MarkdownPreviewPane() = default;
    virtual void setSource(const QString& source) = 0;
};

// Makes the preview widget under `parent`; the widget also implements MarkdownPreviewPane.
using MarkdownPreviewFactory = std::function<QWidget*(QWidget* parent)>;

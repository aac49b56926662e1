#pragma once

// The page a factory pane shows instead of its content while the app has no factory: "Not
// connected" with the pane's own detail.

#include <QString>

class QWidget;

QWidget* settingsNotConnected(const QString& name, const QString& detail, QWidget* parent);

#pragma once

// A row or a column laid out on a widget with the gap its parts keep and no margins of its own unless
// given: the layout nearly every composed part starts from.

#include <QHBoxLayout>
#include <QMargins>
#include <QVBoxLayout>

class QWidget;

QHBoxLayout* bareRow(QWidget* owner, int spacing, const QMargins& margins = {});
QVBoxLayout* bareColumn(QWidget* owner, int spacing, const QMargins& margins = {});

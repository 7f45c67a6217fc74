// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered texts with printf-style fields, filled in.
#pragma once

#include <QString>

#include "resources/strings.h"

namespace operations {

template <typename... Args>
QString FormatString(unsigned id, Args... args) {
  return QString::asprintf(res::LoadString(id).toUtf8().constData(), args...);
}

}  // namespace operations

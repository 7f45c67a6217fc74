// The settings functions, under the names the application shell uses. They
// live with the panes so that every layer above the engine can reach them.
#pragma once

#include "panes/profile.h"

namespace app {

using panes::GetInt;
using panes::GetSectionBinary;
using panes::GetSectionInt;
using panes::ReadInitialFolder;
using panes::ReadTaskDlgAutoClose;
using panes::WriteInitialFolder;
using panes::WriteSectionBinary;
using panes::WriteSectionInt;
using panes::WriteTaskDlgAutoClose;

}  // namespace app

#include "operations/copy_on_write.h"

namespace operations {

bool OverwriteMayMissOldBlocks(const QByteArray&) {
  // The engine does not tell copy-on-write file systems apart yet: until it
  // does, every file counts as one whose blocks an overwrite reaches.
  return false;
}

}  // namespace operations

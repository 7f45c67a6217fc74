// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting and joining paths as byte strings, the way the file system reads
// them. Pure text: nothing here looks at the disk.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder that holds a path: "/a/b" -> "/a", "/a" -> "/", "a" -> ".",
// "a/b/" -> "a". Empty for "/", which has no parent.
std::string_view FolderOf(std::string_view path);

// The last element of a path: "/a/b" -> "b", "b" -> "b", "/a/" -> "".
std::string_view NameOf(std::string_view path);

// The path without the slashes that end it: "a/b/" -> "a/b", "/" -> "/".
// The kernel follows a symbolic link named with a trailing slash; without
// it, the link is the link itself.
std::string_view WithoutTrailingSlashes(std::string_view path);

// folder + "/" + name, without doubling a slash that ends folder.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace platform

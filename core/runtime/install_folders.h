// Whether a library path lies in the install directory's plug-in folders: the catalogue and
// the type reader load nothing from anywhere else.
#pragma once

// True when `path` names a file inside `installDir`\channels (any subfolder) or, when
// `thirdPartyToo`, inside `installDir`\3rd. Paths are in engine form; letter case, '/' and
// repeated separators do not matter, a relative path counts from the install directory, and
// a path with a "." or ".." component below the install directory is never inside.
bool IsInPluginFolders(const char* path, const char* installDir, bool thirdPartyToo);

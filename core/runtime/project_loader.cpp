// ProjectLoader: the blocks of a project file in their fixed order, the checks of the
// carried libraries against the installation, and their installation. Every block is
// checked against its destination and every count against the file before it is used.
#include "runtime/project_loader.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "graph/record_blocks.h"
#include "graph/record_file_forms.h"
#include "graph/zyl_channel.h"
#include "graph/zyl_file_loader.h"
#include "graph/zyl_file_saver.h"
#include "runtime/channel_list.h"
#include "runtime/engine_interface.h"
#include "runtime/engine_interface_ext.h"
#include "runtime/project_loader_channels.h"

namespace {

// A flag block: a tag alone or with an empty data block.
bool ReadFlag(ZylFileLoader& loader, const char* tag) {
  // Reports whether the flag tag is present, then consumes it (with any data block) so that the
  // next read starts at the following tag.
  if (!loader.GetInfoIfTag(tag)) return false;
  loader.SkipCurrentTag();
  return true;
}

// The current block, which must hold exactly `size` bytes.
BlockRead CopyExact(ZylFileLoader& loader, void* destination, unsigned long size) {
  // A block of any other size is refused before anything is copied, so `destination` is never
  // partly filled from a block of the wrong shape.
  if (loader.GetSizeDataBlock(false) != size) return BlockRead::bad;
  return loader.CopyTagDataToPointer(destination, size) ? BlockRead::read : BlockRead::bad;
}

// A zero-terminated text shorter than `size`; a longer block is bad and not consumed.
BlockRead ReadText(ZylFileLoader& loader, const char* tag, char* text, int size) {
  // Returns missing when the tag is absent, so callers can tell an optional text apart from a
  // damaged one.
  if (!loader.GetInfoIfTag(tag)) return BlockRead::missing;
  const unsigned long length = loader.GetSizeDataBlock(false);
  // The length must leave room for the terminator: with `size` 64, a 63-byte block is read and a
  // 64-byte block is bad.
  if (length >= static_cast<unsigned long>(size)) return BlockRead::bad;
  // Zeroing the whole buffer first terminates the text, because the copy writes only `length`
  // bytes.
  std::memset(text, 0, static_cast<size_t>(size));
  return loader.CopyTagDataToPointer(text, length) ? BlockRead::read : BlockRead::bad;
}

// A file name that stays in the folder it is put in: no separators, drive or dots only.
bool IsBareFileName(const char* name) {
  // Rejects the empty name and the two dot names, because either would make folder plus name point
  // at a folder rather than at a file inside it.
  if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
    return false;
  }
  // Any backslash, slash or colon is refused, so "..\x.dll", "sub/x.dll" and "C:x.dll" cannot move
  // an install out of its folder.
  return std::strpbrk(name, "\\/:") == nullptr;
}

// A library file carried by an entry: bytes inside the loader's buffer.
struct CarriedLibrary {
  // Points into the loader's buffer and does not own it, so it is only usable while that loader
  // lives.
  const char* data = nullptr;
  int32_t size = 0;
};

// The size block and the data block that follow a library name. The data must be exactly
// as large as the size says, otherwise nothing is carried.
BlockRead ReadCarried(ZylFileLoader& loader, const char* sizeTag, const char* dataTag,
                  CarriedLibrary* carried) {
  int32_t size = 0;
  // A missing size block leaves `size` at 0; only a damaged size block fails here.
  if (LoadInt32Block(loader, sizeTag, &size) == BlockRead::bad) return BlockRead::bad;
  // With no data tag the entry carries nothing, which is not an error; `carried` stays empty.
  if (!loader.GetInfoIfTag(dataTag)) return BlockRead::read;
  const unsigned long stored = loader.GetSizeDataBlock(true);
  const char* data = loader.GetBuffer();
  // The data is refused when it is empty, when the declared size is not positive, or when the two
  // sizes disagree.
  if (stored == 0 || data == nullptr || size <= 0 || stored != static_cast<unsigned long>(size)) {
    return BlockRead::bad;
  }
  // Moves the loader past the data so that the next tag is read after it; the bytes themselves are
  // not copied.
  loader.AddBufferPos(size);
  carried->data = data;
  carried->size = size;
  return BlockRead::read;
}

}  // namespace

ProjectLoader::ProjectLoader(EngineInterface* engine) : engineInterface(engine) {}

ProjectLoader::~ProjectLoader() = default;

const char* ProjectLoader::GetStartGroupPath() { return startGroupPath; }

bool ProjectLoader::ReadRegistrySwitch(const char* value, const char* expected) {
  // GetRegData may write at most nameSize - 1 characters, so the zeroed last byte always
  // terminates the text.
  char text[nameSize] = {};
  EngineInterfaceExt* extension = engineInterface->extension;
  if (extension == nullptr || !extension->GetRegData(value, text, nameSize - 1)) return false;
  // The comparison ignores case, so "yes" and "YES" also match "Yes".
  return strcasecmp(text, expected) == 0;
}

void ProjectLoader::Report(const char* text) {
  // Messages are shown only when the WriteErrorLog switch turned reporting on; errorMessage calls
  // elsewhere do not depend on it.
  if (report) engineInterface->messageBox(text);
}

void ProjectLoader::Report(const char* text, const char* detail) {
  if (report) engineInterface->messageBox(text, detail);
}

void ProjectLoader::Report(const char* text, const GUID& type) {
  if (!report) return;
  engineInterface->messageBox(text);
  engineInterface->messageBox(type);
}

int ProjectLoader::Load(const char* path) {
  // Reporting is off unless the registry value reads "Yes", while the CRC check stays on unless
  // its value reads "No"; a missing value therefore means no reports and CRC checks.
  report = ReadRegistrySwitch("WriteErrorLog", "Yes");
  crcCheck = !ReadRegistrySwitch("KvnCrCCheck", "No");
  if (path == nullptr) {
    Report("There was no filename given");
    return refused;
  }
  std::string folder;
  const char* lastSeparator = std::strrchr(path, '\\');
  // The later of the two separators wins, so "D:\proj/game.zpf" gives the folder "D:\proj/".
  if (const char* slash = std::strrchr(path, '/'); slash > lastSeparator) lastSeparator = slash;
  if (lastSeparator != nullptr) {
    // The folder keeps its trailing separator, so the start group name can be appended directly.
    folder.assign(path, static_cast<size_t>(lastSeparator - path) + 1);
    // The folder is cut to fit the start group path, leaving room for its terminator.
    folder.resize(std::min<size_t>(folder.size(), startGroupPathSize - 1));
  }

  ZylFileLoader loader(engineInterface);
  if (!loader.LoadFile(path)) {
    Report("The loader was unable to load the given file: ", path);
    return refused;
  }
  // A ZMTF header marks a file stored in a translator's form, which has to be turned back into
  // plain blocks before anything else is read.
  if (loader.CheckHeader("ZMTF", false)) {
    engineInterface->extension->TranslateFile(&loader);
    // A translation that failed leaves an empty buffer or the untranslated header.
    loader.ResetPosition();
    if (loader.GetBufferSize() == 0 || loader.CheckHeader("ZMTF", false)) {
      Report("The loader was unable to load the given file: ", path);
      return refused;
    }
  }

  char startGroup[startGroupPathSize] = {};
  if (ReadText(loader, "KSGR", startGroup, startGroupPathSize) == BlockRead::bad) {
    // Too long for a name: the block is passed over and the name stays empty.
    std::memset(startGroup, 0, sizeof startGroup);
    loader.SkipCurrentTag();
  }
  // For example, "D:\proj\game.zpf" with the start group "main" gives "D:\proj\main"; snprintf
  // truncates anything longer than the buffer.
  std::snprintf(startGroupPath, sizeof startGroupPath, "%s%s", folder.c_str(), startGroup);

  int32_t requiredVersion = 0;
  if (LoadInt32Block(loader, "KCLV", &requiredVersion) == BlockRead::bad) {
    engineInterface->errorMessage("ProjectLoader::Load: Damaged version block in ", path);
    return refused;
  }
  // A file that needs a newer interface returns needsUpdate rather than refused, so the caller can
  // tell an old engine apart from a damaged file.
  if (engineInterface->extension->GetInterfaceID() < requiredVersion) {
    Report("The version of Corelith is not correct.");
    return needsUpdate;
  }
  if (ReadFlag(loader, "KFKR")) engineInterface->extension->SetIfKeepRunningApplication(true);

  int32_t libraryCount = 0;
  const BlockRead libraries = LoadInt32Block(loader, "KDDC", &libraryCount);
  // Without a channel-library section the file carries no libraries, and the support section is
  // not looked for.
  if (libraries == BlockRead::missing) return loaded;
  // Every entry takes at least one tag, so a larger count cannot be in the file.
  const int32_t entryLimit = loader.GetBufferSize() / tagLength;
  if (libraries == BlockRead::bad || libraryCount > entryLimit) {
    engineInterface->errorMessage("ProjectLoader::Load: Damaged channel-library section in ", path);
    return refused;
  }
  // The support-library section follows the channel libraries in the file, so it can only be
  // reached after every channel entry has been consumed.
  if (int result = LoadChannelLibraries(loader, libraryCount); result != loaded) return result;

  int32_t supportCount = 0;
  const BlockRead support = LoadInt32Block(loader, "KDGC", &supportCount);
  if (support == BlockRead::missing) return loaded;
  if (support == BlockRead::bad || supportCount > entryLimit) {
    engineInterface->errorMessage("ProjectLoader::Load: Damaged support-library section in ", path);
    return refused;
  }
  return LoadSupportLibraries(loader, supportCount);
}

int ProjectLoader::LoadChannelLibraries(ZylFileLoader& loader, int count) {
  ChannelList* catalogue = engineInterface->extension->GetChannelList();
  const std::string channelsFolder = std::string(engineInterface->GetInstallDir()) + "\\channels\\";
  for (int entry = 0; entry < count; ++entry) {
    // A KFDB flag or a missing KNDB tag ends this entry without reading anything more, and the
    // entry still counts toward `count`.
    if (ReadFlag(loader, "KFDB") || !loader.GetInfoIfTag("KNDB")) continue;
    GUID type = nullGuid;
    uint8_t version[12];
    uint8_t crcBytes[4];
    // The entry holds the type GUID, three 4-byte version numbers and a 4-byte CRC, in that order,
    // each in a block of exactly that size.
    if (CopyExact(loader, &type, sizeof type) != BlockRead::read ||
        CopyExact(loader, version, sizeof version) != BlockRead::read ||
        CopyExact(loader, crcBytes, sizeof crcBytes) != BlockRead::read) {
      engineInterface->errorMessage("ProjectLoader::Load: Damaged channel-library entry");
      return refused;
    }
    const int32_t stored[3] = {Int32FromFile(version), Int32FromFile(version + 4),
                               Int32FromFile(version + 8)};
    const int32_t storedCrc = Int32FromFile(crcBytes);
    bool needsInstall = false;

    ChannelListItem* item = catalogue != nullptr ? catalogue->GetItem(type) : nullptr;
    if (item == nullptr) {
      Report("Channel not found :", type);
      needsInstall = true;
    } else if (!catalogue->GetOnDisk(type)) {
      Report("Channel not found on disk", type);
      needsInstall = true;
    }
    // The instance is made and deleted at once so that InitChannelFromType checks the library's
    // type record; that check may mark the entry as not on disk, or drop it, before the version is
    // read below.
    delete engineInterface->InitChannelFromType(type, nullptr, false);
    const ChannelType local = catalogue != nullptr ? catalogue->GetChannelType(type) : ChannelType{};
    bool sameVersion = true;
    for (int i = 0; i < 3; ++i) {
      if (local.versionInfo[i] != stored[i]) sameVersion = false;
    }
    // Each number is compared on its own, not in order: local {2,0,5} against stored {1,3,0} still
    // asks for an install, because 0 is below 3.
    for (int i = 0; i < 3; ++i) {
      if (local.versionInfo[i] < stored[i]) {
        Report("Local channel version error", type);
        needsInstall = true;
        break;
      }
    }
    // The item is looked up again because the call above may have deleted the catalogue entry.
    item = catalogue != nullptr ? catalogue->GetItem(type) : nullptr;
    // The CRC is compared only when the versions match exactly; a differing version has already
    // been judged above.
    if (crcCheck && sameVersion && item != nullptr && item->fileName.GetString() != nullptr &&
        item->fileName.GetString()[0] != '\0') {
      ZylFileLoader libraryFile(engineInterface);
      if (libraryFile.LoadFile(item->fileName.GetString()) && libraryFile.GetCRC() != storedCrc) {
        Report("Crc error in local version", type);
        needsInstall = true;
      }
    }

    char name[nameSize] = {};
    CarriedLibrary carried;
    // The name and the data blocks are read even when nothing will be installed, so that the
    // loader is left at the start of the next entry.
    const BlockRead nameBlock = ReadText(loader, "KCAN", name, nameSize);
    if (nameBlock == BlockRead::bad || (nameBlock == BlockRead::read && !IsBareFileName(name))) {
      engineInterface->errorMessage("ProjectLoader::Load: Refused library name: ", name);
      return needsUpdate;
    }
    if (nameBlock == BlockRead::read && ReadCarried(loader, "KCAS", "KCAF", &carried) == BlockRead::bad) {
      engineInterface->errorMessage("ProjectLoader::Load: Damaged library data: ", name);
      return needsUpdate;
    }
    if (!needsInstall) continue;
    // An install is needed but the file carries no library, so the project cannot run on this
    // installation.
    if (carried.size <= 0) return needsUpdate;
    if (int result = Install(channelsFolder.c_str(), name, carried.data,
                             static_cast<unsigned long>(carried.size));
        result != loaded) {
      return result;
    }
    // The catalogue takes the version stored in the project file, because the file just written is
    // assumed to be that version.
    if (catalogue != nullptr) catalogue->SetVersionInfo(type, stored[0], stored[1], stored[2]);
  }
  return loaded;
}

int ProjectLoader::LoadSupportLibraries(ZylFileLoader& loader, int count) {
  const std::string supportFolder = std::string(engineInterface->GetInstallDir()) + "\\3rd\\";
  for (int entry = 0; entry < count; ++entry) {
    // A KDFF flag stands for a whole support entry, which has no further blocks.
    if (ReadFlag(loader, "KDFF")) continue;
    char localName[nameSize] = {};
    int32_t storedCrc = 0;
    const BlockRead localBlock = ReadText(loader, "KDDF", localName, nameSize);
    if (localBlock == BlockRead::bad || (localBlock == BlockRead::read && !IsBareFileName(localName)) ||
        LoadInt32Block(loader, "KCRC", &storedCrc) == BlockRead::bad) {
      engineInterface->errorMessage("ProjectLoader::Load: Refused support-library name: ",
                                    localName);
      return needsUpdate;
    }
    bool needsInstall = false;
    const std::string localPath = supportFolder + localName;
    ZylFileLoader local(engineInterface);
    if (!local.LoadFile(localPath.c_str())) {
      Report("Can't locate thirth party dll : ", localPath.c_str());
      needsInstall = true;
    }
    // The CRC is compared even when the file could not be loaded, so a missing file is reported
    // twice before the carried copy is written.
    if (local.GetCRC() != storedCrc) {
      Report("Crc error in local dll : ", localPath.c_str());
      needsInstall = true;
    }

    char name[nameSize] = {};
    CarriedLibrary carried;
    // As with channel libraries, the carried blocks are consumed whether or not they are
    // installed.
    const BlockRead nameBlock = ReadText(loader, "KDLN", name, nameSize);
    if (nameBlock == BlockRead::bad || (nameBlock == BlockRead::read && !IsBareFileName(name))) {
      engineInterface->errorMessage("ProjectLoader::Load: Refused support-library name: ", name);
      return needsUpdate;
    }
    if (nameBlock == BlockRead::read && ReadCarried(loader, "KDLS", "KDLF", &carried) == BlockRead::bad) {
      engineInterface->errorMessage("ProjectLoader::Load: Damaged library data: ", name);
      return needsUpdate;
    }
    if (!needsInstall) continue;
    if (carried.size <= 0) return needsUpdate;
    if (int result = Install(supportFolder.c_str(), name, carried.data,
                             static_cast<unsigned long>(carried.size));
        result != loaded) {
      return result;
    }
  }
  return loaded;
}

int ProjectLoader::Install(const char* folder, const char* name, const char* data,
                           unsigned long size) {
  // The name has passed IsBareFileName, so the path stays directly inside `folder`.
  const std::string path = std::string(folder) + name;
  ZylFileSaver saver(engineInterface);
  if (!saver.OpenSaveFile(path.c_str(), false)) return needsUpdate;
  // The saver replaces the file only when it is closed whole; a failure keeps the old one.
  if (saver.SaveDataToFile(data, size) != static_cast<int>(size) || !saver.CloseSaveFile()) {
    return needsUpdate;
  }
  return loaded;
}

bool TranslateLoader(EngineInterface* engine, ZylFileLoader& loader) {
  // Bounds headers that translate into further headers.
  constexpr int maxRounds = 8;
  // Each pass handles one ZMTF header, because a translation may itself produce data in another
  // translated form.
  for (int round = 0; loader.CheckHeader("ZMTF", true); ++round) {
    GUID type = nullGuid;
    // Headers are counted before the GUID is read, so eight translations are allowed and a ninth
    // header empties the buffer.
    if (round == maxRounds || CopyExact(loader, &type, sizeof type) != BlockRead::read) {
      engine->errorMessage("EngineInterfaceExt::TranslateFile: Damaged translation header");
      loader.SetBuffer(nullptr, 0, true);
      return false;
    }
    Zyl_Channel* channel = engine->InitChannelFromType(type, nullptr, false);
    // The type may name any channel; one that is not a translator is deleted, and the loader is
    // left as it is.
    auto* translator = dynamic_cast<Zyl_FileTranslatorChannel*>(channel);
    if (translator == nullptr) {
      delete channel;
      engine->errorMessage("EngineInterfaceExt::TranslateFile: No file translator of type");
      engine->errorMessage(type);
      return false;
    }
    const bool translated = translator->TranslateFile(&loader);
    // The translator serves one pass only, and a new one is created for each later header.
    delete translator;
    if (!translated) return false;
  }
  return true;
}

// The two destructors are defined out of line here, as declared in project_loader_channels.h.
Zyl_FileDialogChannel::~Zyl_FileDialogChannel() = default;
Zyl_FileTranslatorChannel::~Zyl_FileTranslatorChannel() = default;

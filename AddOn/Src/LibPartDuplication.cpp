/*
 * Finds or makes library parts named after a product. DuplicateLibPart reads the element's part
 * and its sections, and asks PrepareLibPartFolder for the supplier folder, which also adds the
 * product folder to the project's library list. It then creates a new part with the source's type,
 * flags and id text, adds the sections and saves it. Names go through SetLibPartName and
 * SupplierFolderName. Section handles, host locations and the section list handle are freed here,
 * while the folder Location stays with its unique_ptr.
 */
#include "LibPartDuplication.hpp"

#include <cstring>

#include "HostOperations.hpp"

namespace {

API_LibPart ZeroedLibPart()
{
    API_LibPart libPart;
    // Zero-filled so partLocation starts null and DeleteHostLocation never deletes an
    // uninitialised pointer.
    std::memset(&libPart, 0, sizeof(libPart));
    return libPart;
}

void DeleteHostLocation(API_LibPart& libPart, const IO::Location* ownLocation = nullptr)
{
    // ownLocation is a location the caller owns itself; it is only detached from the record,
    // because deleting it here would free it twice.
    if (libPart.partLocation != nullptr && libPart.partLocation != ownLocation)
        delete libPart.partLocation;
    libPart.partLocation = nullptr;
}

// The sections that can be read, in list order; the list's handle is freed.
GS::Array<SectionData> ReadSections(Int32 libInd)
{
    GS::Array<SectionData> sections;
    Int32 count = 0;
    API_LibPartSection** headers = nullptr;
    HostGetLibPartSectionList(libInd, &count, &headers);
    if (headers == nullptr)
        return sections;
    // Never read beyond what the host's handle holds, whatever count it reported.
    const Int32 listed = BMGetHandleSize(reinterpret_cast<GSHandle>(headers)) / static_cast<Int32>(sizeof(API_LibPartSection));
    for (Int32 i = 0; i < count && i < listed; ++i) {
        SectionData section;
        std::memset(&section, 0, sizeof(section));
        section.sectionHeader = (*headers)[i];
        const GSErrCode err = HostGetLibPartSection(libInd, &section.sectionHeader, &section.sectionHandle, nullptr, nullptr);
        // Only sections that came back with a handle are kept; a failed read that still produced a
        // handle has it killed, so the array holds only handles to free later.
        if (err == NoError && section.sectionHandle != nullptr)
            sections.Push(section);
        else if (section.sectionHandle != nullptr)
            BMKillHandle(&section.sectionHandle);
    }
    GSHandle listHandle = reinterpret_cast<GSHandle>(headers);
    // The header list is freed in every case once the loop is done.
    BMKillHandle(&listHandle);
    return sections;
}

void FreeSections(GS::Array<SectionData>& sections)
{
    for (SectionData& section : sections)
        BMKillHandle(&section.sectionHandle);
    sections.Clear();
}

bool IsWindowsDeviceName(const std::u16string& name)
{
    // The part before the first dot, upper-cased in ASCII only: "com1.txt" gives "COM1" and true;
    // "COM0" and "COM10" give false.
    std::u16string stem = name.substr(0, name.find(u'.'));
    for (char16_t& c : stem) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    if (stem == u"CON" || stem == u"PRN" || stem == u"AUX" || stem == u"NUL")
        return true;
    return stem.size() == 4 && (stem.starts_with(u"COM") || stem.starts_with(u"LPT")) && stem[3] >= u'1' && stem[3] <= u'9';
}

bool GetProductFolder(IO::Location& productFolder)
{
    if (IO::fileSystem.GetSpecialLocation(IO::FileSystem::UserApplicationData, &productFolder) != NoError)
        return false;
    // Both the append and the location's status must succeed.
    return productFolder.AppendToLocal(IO::Name("Quandrel", CC_UTF8)) == NoError && productFolder.GetStatus() == NoError;
}

// The product folder enters the project's library list once, even before it exists.
void ListProductFolder(GS::Array<API_LibraryInfo>& libraries, const IO::Location& productFolder)
{
    for (const API_LibraryInfo& library : libraries) {
        // An already listed folder returns before the library list is written again.
        if (library.location == productFolder)
            return;
    }
    API_LibraryInfo productLibrary;
    productLibrary.location = productFolder;
    libraries.Push(productLibrary);
    HostEnvironmentQuery(APIEnv_SetLibrariesID, &libraries, nullptr, nullptr);
}

// The supplier's folder, only when it lies directly inside the product folder.
bool GetSupplierFolder(const IO::Location& productFolder, const GS::UniString& supplierName, IO::Location& supplierFolder)
{
    const GS::UniString folderName = ModelBridge::SupplierFolderName(supplierName);
    if (folderName.IsEmpty())
        return false;
    supplierFolder = productFolder;
    if (supplierFolder.AppendToLocal(IO::Name(folderName)) != NoError || supplierFolder.GetStatus() != NoError)
        return false;
    IO::Location parent = supplierFolder;
    // The supplier folder must sit directly in the product folder, so a name that would land
    // anywhere else gives false.
    return parent.DeleteLastLocalName() == NoError && parent == productFolder;
}

}

namespace ModelBridge {

Int32 LibPartIndexOfElement(const API_Guid& elemGuid)
{
    API_Element element;
    std::memset(&element, 0, sizeof(element));
    element.header.guid = elemGuid;
    // An element that cannot be read gives index 0, the same as a type without a part.
    if (HostGetElement(&element, 0) != NoError)
        return 0;
    switch (element.header.typeID) {
        case API_WindowID: return element.window.openingBase.libInd;
        case API_DoorID: return element.door.openingBase.libInd;
        case API_ObjectID: return element.object.libInd;
        case API_LampID: return element.lamp.libInd;
        default: return 0;
    }
}

void SetLibPartName(API_LibPart& libPart, const GS::UniString& name)
{
    // One unit is kept free for the terminating NUL.
    constexpr USize capacity = API_UniLongNameLen - 1;
    USize length = name.GetLength() < capacity ? name.GetLength() : capacity;
    // Only when cutting: if the last kept unit is a high surrogate (0xD800 to 0xDBFF), it is
    // dropped as well, so the pair is left out whole.
    if (length < name.GetLength() && length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF)
        --length;   // do not keep half of a surrogate pair
    std::memcpy(libPart.partName, name.ToUStr(), length * sizeof(GS::UniChar));
    libPart.partName[length] = 0;
}

GS::UniString SupplierFolderName(const GS::UniString& supplierName)
{
    USize length = supplierName.GetLength();
    // "ACME Inc. " becomes "ACME Inc"; a name made only of dots and blanks becomes empty, and
    // empty is returned either way.
    while (length > 0 && (supplierName[length - 1] == u'.' || supplierName[length - 1] == u' '))
        --length;
    const GS::UniString folderName = supplierName.GetSubstring(0, length);
    if (!IO::Name(folderName).IsValid() || IsWindowsDeviceName(folderName.Units()))
        return GS::UniString();
    return folderName;
}

}

Int32 FindLibPartByName(const GS::UniString& name)
{
    API_LibPart libPart = ZeroedLibPart();
    ModelBridge::SetLibPartName(libPart, name);
    // The index is read back from the record after the search; the record starts zeroed, so it
    // stays 0 unless the search sets it.
    HostSearchLibPart(&libPart, false, false);
    // The location is freed before returning; only the index is needed.
    DeleteHostLocation(libPart);
    return libPart.partIndex;
}

Int32 DuplicateLibPart(const API_Guid& elemGuid, const GS::UniString& productName, const GS::UniString& supplierName)
{
    // Only a part that exists is copied: a copy of nothing would be an empty part
    // under the product's name, which every later search would find.
    API_LibPart source = ZeroedLibPart();
    source.partIndex = ModelBridge::LibPartIndexOfElement(elemGuid);
    if (source.partIndex == 0)
        return 0;
    // The source's location is freed on this path too, since HostGetLibPart may have set it.
    if (HostGetLibPart(&source) != NoError) {
        DeleteHostLocation(source);
        return 0;
    }
    GS::Array<SectionData> sections = ReadSections(source.partIndex);

    std::unique_ptr<IO::Location> folder;
    // folder may stay null, and then newPart.partLocation is null as well.
    PrepareLibPartFolder(supplierName, folder);
    API_LibPart newPart = ZeroedLibPart();
    newPart.partLocation = folder.get();
    newPart.partType = source.partType;
    std::memcpy(newPart.partFlags, source.partFlags, sizeof(newPart.partFlags));
    // One byte less is copied, so the zeroed last byte keeps the id text terminated.
    std::memcpy(newPart.partIdText, source.partIdText, sizeof(newPart.partIdText) - 1);
    ModelBridge::SetLibPartName(newPart, productName);

    HostCreateLibPart(&newPart);
    // The sections are added between create and save, in the order they were read.
    for (const SectionData& section : sections)
        HostAddLibPartSection(&section.sectionHeader, section.sectionHandle, nullptr);
    HostSaveLibPart(&newPart);

    // Passing folder.get() only detaches the unique_ptr's location from the record; the unique_ptr
    // frees it when the function ends.
    DeleteHostLocation(newPart, folder.get());
    DeleteHostLocation(source);
    FreeSections(sections);
    return newPart.partIndex;
}

void PrepareLibPartFolder(const GS::UniString& supplierName, std::unique_ptr<IO::Location>& location)
{
    // Reset first, so every early return leaves the result null.
    location.reset();
    GS::Array<API_LibraryInfo> libraries;
    if (HostEnvironmentQuery(APIEnv_GetLibrariesID, &libraries, nullptr, nullptr) != NoError)
        return;
    IO::Location productFolder;
    if (!GetProductFolder(productFolder))
        return;
    // The product folder is listed before the supplier name is checked, so it enters the list even
    // when the supplier name gives no folder.
    ListProductFolder(libraries, productFolder);

    IO::Location supplierFolder;
    if (!GetSupplierFolder(productFolder, supplierName, supplierFolder))
        return;
    IO::Folder folder(supplierFolder, IO::Folder::Create);
    // Only a folder that exists and is writable is handed out.
    if (folder.GetStatus() == NoError && folder.IsWriteable())
        location = std::make_unique<IO::Location>(supplierFolder);
}

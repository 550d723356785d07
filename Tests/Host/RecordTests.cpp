// Records the host hands out: every byte it does not set is zero, also the bytes
// of a union's other members and the padding (the add-on reads records byte by
// byte, as change masks do).
#include <cstring>
#include <new>

#include "HostTestSupport.hpp"
#include "Model.hpp"

namespace HostSimTest {

namespace {

template <class Record>
Record Filled(unsigned char byte)
{
    Record record;
    // Every byte of the object, padding included, is set to one value. The cast to void* lets
    // memset take a type that is not trivially copyable.
    std::memset(static_cast<void*>(&record), byte, sizeof(Record));
    return record;
}

template <class Record>
bool SameBytes(const Record& a, const Record& b)
{
    // The comparison is byte by byte, so padding and the bytes of a union's inactive members count
    // as well.
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

TEST(ElementRecord, IsZeroInEveryByteWhateverTheMemoryHeld)
{
    alignas(HostSim::Element) unsigned char memory[sizeof(HostSim::Element)];
    // The storage is filled with 0xAB before placement new, so a zero record proves that
    // constructing Element zeroes it rather than relying on zeroed memory.
    std::memset(memory, 0xAB, sizeof(memory));
    auto* element = new (memory) HostSim::Element;
    EXPECT_TRUE(SameBytes(element->record, Filled<API_Element>(0)));
    // An object made by placement new needs its destructor called explicitly. The storage itself
    // belongs to the local array.
    element->~Element();
}

class RecordTest : public HostFixture {};

TEST_F(RecordTest, TableCallsLeaveNoStrayBytes)
{
    std::string error;
    ASSERT_TRUE(host->LoadProjectText(R"({"units": {"length": 2, "angle": 1}, "place": {"longitude": 1, "latitude": 2, "altitude": 3},
        "elements": [{"guid": "{0A7C3D10-1B2C-4D3E-8F40-000000000003}", "type": 5}],
        "selection": ["{0A7C3D10-1B2C-4D3E-8F40-000000000003}"]})", &error)) << error;

    // The record is poisoned with 0xAB, so any byte that ElementGet leaves unwritten mismatches
    // the zero-filled expectation.
    API_Element door = Filled<API_Element>(0xAB);
    door.header.guid = Guid(doorGuid);
    ASSERT_EQ(table->ElementGet(ctx, &door, 0), NoError);
    API_Element expectedDoor = Filled<API_Element>(0);
    expectedDoor.header.typeID = API_DoorID;
    expectedDoor.header.guid = Guid(doorGuid);
    // The door was loaded without a libPart, so its library-part index must be zero. The message
    // shows that index when the check fails.
    EXPECT_TRUE(SameBytes(door, expectedDoor)) << "library-part index " << door.door.openingBase.libInd;

    API_SelectionInfo selection = Filled<API_SelectionInfo>(0xAB);
    ASSERT_EQ(table->SelectionGet(ctx, &selection, nullptr, false, false, 0), NoError);
    API_SelectionInfo expectedSelection = Filled<API_SelectionInfo>(0);
    expectedSelection.typeID = API_SelElems;
    // The one selected door counts both as selected and as editable.
    expectedSelection.sel_nElem = expectedSelection.sel_nElemEdit = 1;
    EXPECT_TRUE(SameBytes(selection, expectedSelection));

    API_PlaceInfo place = Filled<API_PlaceInfo>(0xAB);
    // Only the three place values that were loaded may be non-zero in the place record.
    ASSERT_EQ(table->Environment(ctx, APIEnv_GetPlaceSetsID, &place, nullptr, nullptr), NoError);
    API_PlaceInfo expectedPlace = Filled<API_PlaceInfo>(0);
    expectedPlace.longitude = 1;
    expectedPlace.latitude = 2;
    expectedPlace.altitude = 3;
    EXPECT_TRUE(SameBytes(place, expectedPlace));

    API_ElementMemo memo = Filled<API_ElementMemo>(0xAB);
    ASSERT_EQ(table->ElementGetMemo(ctx, Guid(doorGuid), &memo, 0), NoError);
    // The door has no memo, so every byte of the memo record must come back zero.
    EXPECT_TRUE(SameBytes(memo, Filled<API_ElementMemo>(0)));
}

}

}

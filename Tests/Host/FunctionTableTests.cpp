// The function table against the model: selection, elements, IFC properties,
// property values, environment queries, the report window, alerts and undo.
#include <thread>

#include "HostTestSupport.hpp"
#include "Win32Stub.hpp"

namespace HostSimTest {

namespace {

class FunctionTableTest : public HostFixture {
protected:
    // An IfcLabel property carrying the given set name, property name and UTF-8 text in textValue.
    API_IFCProperty Label(const char* pset, const char* name, const char* text)
    {
        API_IFCProperty property;
        property.psetName = GS::UniString(pset, CC_UTF8);
        property.propertyName = GS::UniString(name, CC_UTF8);
        property.singleValue.primitiveKind = 4;
        property.singleValue.textValue = GS::UniString(text, CC_UTF8);
        property.singleValue.ifcTypeName = GS::UniString("IfcLabel");
        return property;
    }

    // Reads all property definitions of the element and their current values. It then overwrites
    // every value with a string: the definition named "Model" gets model, and every other
    // definition gets manufacturer. isDefaultValue is cleared so the values count as set. Nothing
    // is written to the element here.
    GS::Array<API_Property> PreparedValues(const char* guid, const char* model, const char* manufacturer)
    {
        GS::Array<API_PropertyDefinition> definitions;
        // EXPECT, not ASSERT, because gtest's ASSERT macros only compile in functions returning
        // void.
        EXPECT_EQ(table->ElementGetPropertyDefinitions(ctx, Guid(guid), &definitions), NoError);
        GS::Array<API_Property> properties;
        for (const API_PropertyDefinition& definition : definitions) {
            API_Property property;
            property.definition = definition;
            properties.Push(property);
        }
        EXPECT_EQ(table->ElementGetPropertyValues(ctx, Guid(guid), &properties), NoError);
        for (API_Property& property : properties) {
            property.currentValue.singleVariant.variantType = API_PropertyStringValueType;
            property.currentValue.singleVariant.variantText =
                GS::UniString(property.definition.definitionName == "Model" ? model : manufacturer, CC_UTF8);
            property.isDefaultValue = false;
        }
        return properties;
    }
};

// Three elements are selected, but the locked column is not editable. With the first flag true,
// only the two editable ones are listed, in selection order; with it false, all three are.
// sel_nElem counts all three either way.
TEST_F(FunctionTableTest, SelectionCountsAllAndListsOnlyEditableWhenAsked)
{
    std::string error;
    ASSERT_TRUE(host->Select({ wallGuid, lockedColumnGuid, doorGuid }, &error));
    API_SelectionInfo info {};
    GS::Array<API_Neig> neigs;
    ASSERT_EQ(table->SelectionGet(ctx, &info, &neigs, true, true, 0), NoError);
    EXPECT_EQ(info.typeID, API_SelElems);
    EXPECT_EQ(info.sel_nElem, 3);
    EXPECT_EQ(info.sel_nElemEdit, 2);
    ASSERT_EQ(neigs.GetSize(), 2u);
    EXPECT_EQ(neigs[0].guid, Guid(wallGuid));
    EXPECT_EQ(neigs[1].guid, Guid(doorGuid));
    ASSERT_EQ(table->SelectionGet(ctx, &info, &neigs, false, true, 0), NoError);
    EXPECT_EQ(neigs.GetSize(), 3u);
    // Releases the marquee handle filled by SelectionGet.
    BMKillHandle(&info.marquee.coords);

    // An empty selection answers APIERR_NOSEL with type API_SelEmpty and empties the list passed
    // in.
    ASSERT_TRUE(host->Select({}, &error));
    EXPECT_EQ(table->SelectionGet(ctx, &info, &neigs, true, true, 0), APIERR_NOSEL);
    EXPECT_EQ(info.typeID, API_SelEmpty);
    EXPECT_EQ(neigs.GetSize(), 0u);
}

TEST_F(FunctionTableTest, ElementReadGivesLibraryPartIndexAndTypeTexts)
{
    // The library part index sits in openingBase for windows and directly in the record for
    // objects.
    API_Element element {};
    element.header.guid = Guid(windowGuid);
    ASSERT_EQ(table->ElementGet(ctx, &element, 0), NoError);
    EXPECT_EQ(element.header.typeID, API_WindowID);
    EXPECT_EQ(element.window.openingBase.libInd, 2);
    // The record is reset so that fields from the window read cannot leak into the object read.
    element = API_Element {};
    element.header.guid = Guid(objectGuid);
    ASSERT_EQ(table->ElementGet(ctx, &element, 0), NoError);
    EXPECT_EQ(element.object.libInd, 3);

    GS::UniString typeName, ifcType;
    ASSERT_EQ(table->ElementGetTypeTexts(ctx, Guid(slabGuid), &typeName, &ifcType), NoError);
    EXPECT_TRUE(typeName.IsEmpty());
    EXPECT_EQ(ifcType, "IfcSlab");
    element.header.guid = Guid("{0A7C3D10-1B2C-4D3E-8F40-0000000000FF}");
    EXPECT_EQ(table->ElementGet(ctx, &element, 0), APIERR_BADID);
}

// Two steps, both named "Quandrel": the door's library part changes from 1 to 3, then the wall
// gets an IFC label. The first undo must bring the project back to exactly the snapshot after step
// one. The second undo restores part 1, and a third has nothing left.
TEST_F(FunctionTableTest, UndoRevertsExactlyTheLastStepsChanges)
{
    API_Element door {};
    door.header.guid = Guid(doorGuid);
    ASSERT_EQ(table->ElementGet(ctx, &door, 0), NoError);
    ASSERT_EQ(Step([&] {
        API_ElementMemo memo {};
        table->ElementGetMemo(ctx, Guid(doorGuid), &memo, APIMemoMask_AddPars);
        API_Element mask;
        // Only libInd is in the mask, so ElementChange changes that one field of the door.
        ACAPI_ELEMENT_MASK_CLEAR(mask);
        ACAPI_ELEMENT_MASK_SET(mask, API_DoorType, openingBase.libInd);
        door.door.openingBase.libInd = 3;
        const GSErrCode err = table->ElementChange(ctx, &door, &mask, &memo, APIMemoMask_AddPars, true);
        // The memo handles are disposed whatever ElementChange returned.
        table->DisposeElemMemoHdls(ctx, &memo);
        return err;
    }), NoError);
    const Json::Value afterFirst = host->ProjectAsJson();
    ASSERT_EQ(Step([&] { return table->ElementSetIFCProperty(ctx, Guid(wallGuid), Label("Pset_WallCommon", "FireRating", "F120")); }),
              NoError);
    EXPECT_EQ(host->DumpElement(doorGuid)["libPart"].asInt(), 3);
    // The memo was read and passed back unchanged, so the change leaves the door's parameter text
    // as it was.
    EXPECT_EQ(host->DumpElement(doorGuid)["memo"].asString(), "A=0.9;B=2.1");   // the memo went back unchanged
    EXPECT_EQ(host->GetUndoSteps(), (std::vector<std::string> { "Quandrel", "Quandrel" }));

    ASSERT_TRUE(host->Undo());
    EXPECT_EQ(host->ProjectAsJson(), afterFirst);
    ASSERT_TRUE(host->Undo());
    EXPECT_EQ(host->DumpElement(doorGuid)["libPart"].asInt(), 1);
    EXPECT_FALSE(host->Undo());
}

// Three refusals, none of which changes anything or records an undo step. A write outside a step
// gets APIERR_NEEDSUNDOSCOPE, a write to the locked column gets APIERR_NOTMINE, and library part
// index 77 gets APIERR_BADINDEX.
TEST_F(FunctionTableTest, ChangesOutsideAStepOrOfLockedElementsAreRefused)
{
    const Json::Value before = host->ProjectAsJson();
    EXPECT_EQ(table->ElementSetIFCProperty(ctx, Guid(wallGuid), Label("P", "N", "x")), APIERR_NEEDSUNDOSCOPE);
    EXPECT_EQ(Step([&] { return table->ElementSetIFCProperty(ctx, Guid(lockedColumnGuid), Label("P", "N", "x")); }),
              APIERR_NOTMINE);
    API_Element door {};
    door.header.guid = Guid(doorGuid);
    table->ElementGet(ctx, &door, 0);
    API_Element mask;
    ACAPI_ELEMENT_MASK_CLEAR(mask);
    ACAPI_ELEMENT_MASK_SET(mask, API_DoorType, openingBase.libInd);
    door.door.openingBase.libInd = 77;
    EXPECT_EQ(Step([&] { return table->ElementChange(ctx, &door, &mask, nullptr, 0, true); }), APIERR_BADINDEX);
    EXPECT_EQ(host->ProjectAsJson(), before);
    EXPECT_TRUE(host->GetUndoSteps().empty());
}

// A step whose body returns an error, or throws, is rolled back even though its write succeeded. A
// thrown exception comes out as APIERR_GENERAL and does not escape the host.
TEST_F(FunctionTableTest, FailingCommandLeavesNoStepAndNoChange)
{
    const Json::Value before = host->ProjectAsJson();
    EXPECT_EQ(Step([&] {
        table->ElementSetIFCProperty(ctx, Guid(wallGuid), Label("Pset_WallCommon", "FireRating", "none"));
        return APIERR_GENERAL;
    }), APIERR_GENERAL);
    EXPECT_EQ(Step([&]() -> GSErrCode {
        table->ElementSetIFCProperty(ctx, Guid(wallGuid), Label("Pset_WallCommon", "FireRating", "none"));
        throw std::runtime_error("add-on failure");
    }), APIERR_GENERAL);
    EXPECT_EQ(host->ProjectAsJson(), before);
    EXPECT_TRUE(host->GetUndoSteps().empty());
}

// The door already holds FireRating in Pset_DoorCommon and Width. The first write replaces the
// value in place at position 0. The same name in another set is appended as a third property.
TEST_F(FunctionTableTest, IfcSetReplacesSameSetAndNameOrAdds)
{
    ASSERT_EQ(Step([&] {
        table->ElementSetIFCProperty(ctx, Guid(doorGuid), Label("Pset_DoorCommon", "FireRating", "T90"));
        return table->ElementSetIFCProperty(ctx, Guid(doorGuid), Label("Pset_Quandrel", "FireRating", "EI30"));
    }), NoError);
    GS::Array<API_IFCProperty> properties;
    ASSERT_EQ(table->ElementGetIFCProperties(ctx, Guid(doorGuid), false, &properties), NoError);
    ASSERT_EQ(properties.GetSize(), 3u);
    EXPECT_EQ(properties[0].singleValue.textValue, "T90");
    EXPECT_EQ(properties[1].propertyName, "Width");
    EXPECT_EQ(properties[2].psetName, "Pset_Quandrel");
}

TEST_F(FunctionTableTest, PropertyValuesAreStoredAndUnknownDefinitionsRefused)
{
    GS::Array<API_Property> properties = PreparedValues(doorGuid, "D-90", "Türenwerk");
    ASSERT_EQ(properties.GetSize(), 2u);
    ASSERT_EQ(Step([&] { return table->ElementSetProperties(ctx, Guid(doorGuid), properties); }), NoError);
    EXPECT_EQ(host->DumpElement(doorGuid)["properties"]["Manufacturer"].asString(), "Türenwerk");

    // The window's first definition reads back a stored "W-120" that is not a default.
    // ElementGetPropertyValues overwrites the empty strings that PreparedValues put in.
    GS::Array<API_Property> read = PreparedValues(windowGuid, "", "");
    ASSERT_EQ(table->ElementGetPropertyValues(ctx, Guid(windowGuid), &read), NoError);
    EXPECT_FALSE(read[0].isDefaultValue);
    EXPECT_EQ(read[0].currentValue.singleVariant.variantText, "W-120");

    // One unknown definition GUID makes the whole set fail with APIERR_BADPROPERTY. Model stays
    // "D-90" instead of taking "X", so no part of the array is stored.
    GS::Array<API_Property> bad = PreparedValues(doorGuid, "X", "Y");
    bad[1].definition.guid = Guid("{4A1E6C2B-0D3F-4C5A-9B7E-1F2A3B4C5DFF}");
    EXPECT_EQ(Step([&] { return table->ElementSetProperties(ctx, Guid(doorGuid), bad); }), APIERR_BADPROPERTY);
    EXPECT_EQ(host->DumpElement(doorGuid)["properties"]["Model"].asString(), "D-90");   // all or nothing
}

TEST_F(FunctionTableTest, EnvironmentQueriesAnswerFromTheProject)
{
    API_WorkingUnitPrefs units {};
    // The preference kind travels as the first parameter's pointer value, as the function table
    // requires.
    ASSERT_EQ(table->Environment(ctx, APIEnv_GetPreferencesID, &units, reinterpret_cast<void*>(APIPrefs_WorkingUnitsID), nullptr),
              NoError);
    EXPECT_EQ(units.lengthUnit, 2);
    EXPECT_EQ(units.angleUnit, 0);
    API_PlaceInfo place {};
    ASSERT_EQ(table->Environment(ctx, APIEnv_GetPlaceSetsID, &place, nullptr, nullptr), NoError);
    EXPECT_DOUBLE_EQ(place.longitude, 13.405);
    EXPECT_DOUBLE_EQ(place.altitude, 34.0);
    GS::Array<GS::ArrayFB<GS::UniString, 3>> autotexts;
    ASSERT_EQ(table->AutoText(ctx, APIAny_GetAutoTextsID, &autotexts, reinterpret_cast<void*>(1), nullptr), NoError);
    ASSERT_EQ(autotexts.GetSize(), 5u);
    EXPECT_EQ(autotexts[0][1], "PROJECTNAME");
    EXPECT_EQ(autotexts[1][2], "Friedrichstraße 100");
    // An Environment code the host does not know gives APIERR_BADID.
    EXPECT_EQ(table->Environment(ctx, API_FourCC("XXXX"), &place, nullptr, nullptr), APIERR_BADID);
}

// Library locations are virtual drive paths. Adding a second one is stored. A list that also holds
// a native path outside the drive ("/etc") is refused as a whole, leaving the two entries from
// before.
TEST_F(FunctionTableTest, LibraryListIsReadAndWrittenOnTheVirtualDrive)
{
    GS::Array<API_LibraryInfo> libraries;
    ASSERT_EQ(table->Environment(ctx, APIEnv_GetLibrariesID, &libraries, nullptr, nullptr), NoError);
    ASSERT_EQ(libraries.GetSize(), 1u);
    EXPECT_EQ(libraries[0].location, IO::Location("c:\\Users\\Public\\Library"));
    API_LibraryInfo added;
    added.location = IO::Location("c:\\Users\\user\\AppData\\Roaming\\Quandrel");
    libraries.Push(added);
    ASSERT_EQ(table->Environment(ctx, APIEnv_SetLibrariesID, &libraries, nullptr, nullptr), NoError);
    EXPECT_EQ(host->DumpLibraries()[1].asString(), "c:\\Users\\user\\AppData\\Roaming\\Quandrel");

    API_LibraryInfo outside;
    outside.location = IO::Location::FromNativePath("/etc");
    libraries.Push(outside);
    EXPECT_EQ(table->Environment(ctx, APIEnv_SetLibrariesID, &libraries, nullptr, nullptr), APIERR_BADPARS);
    EXPECT_EQ(host->DumpLibraries().size(), 2u);
}

// Destroying the host must remove the add-on's module from the Win32 stub, whose GetModulePath
// gives "" for a module it does not know.
TEST_F(FunctionTableTest, AnEndedHostForgetsItsInProcessAddOn)
{
    const HMODULE module = table->GetOwnInstance(ctx);
    ASSERT_NE(Win32Stub::GetModulePath(module), "");
    host.reset();
    EXPECT_EQ(Win32Stub::GetModulePath(module), "");   // no module left registered behind
}

// Texts are kept byte for byte, so "%" is not treated as a format sign and "ä" survives. The alert
// flag is kept per entry, and ReportContains matches a part of an entry.
TEST_F(FunctionTableTest, ReportWindowKeepsTextsUnchanged)
{
    ASSERT_EQ(table->WriteReport(ctx, GS::UniString("Quandrel Add-On: 100% geändert"), true), NoError);
    ASSERT_EQ(table->WriteReport(ctx, GS::UniString("plain"), false), NoError);
    const auto report = host->GetReport();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].text, "Quandrel Add-On: 100% geändert");
    EXPECT_TRUE(report[0].alert);
    EXPECT_FALSE(report[1].alert);
    EXPECT_TRUE(host->ReportContains("100% ge"));
}

// A queued answer (2) is returned once. With the queue empty, an alert raised on another thread
// answers 1. An unknown alert id (999) returns 0 and is not recorded, so only two alerts are
// listed.
TEST_F(FunctionTableTest, AlertsAreFilledRecordedAndAnsweredFromTheQueue)
{
    const GSResModule module = table->GetOwnResModule(ctx);
    host->QueueAlertAnswer(2);
    EXPECT_EQ(table->DGAlert(ctx, module, 32401, GS::UniString("3"), GS::UniString("Tür"), GS::UniString(), GS::UniString()), 2);
    // An empty queue answers with the first button, also on another thread.
    short answer = 0;
    std::thread([&] {
        answer = table->DGAlert(ctx, module, 32401, GS::UniString("1"), GS::UniString("Wand"), GS::UniString(), GS::UniString());
    }).join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(table->DGAlert(ctx, module, 999, GS::UniString(), GS::UniString(), GS::UniString(), GS::UniString()), 0);

    const auto alerts = host->GetAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    // The recorded alert holds its resource texts with each %s filled by the parameters in order
    // ("3", then "Tür"). Its buttons list has only "OK" and "Abbrechen", without the empty texts
    // of the resource.
    EXPECT_EQ(alerts[0].title, "Abfrage auf Modifizierung");
    EXPECT_EQ(alerts[0].message, "Parameter von 3 ausgewählten Tür Elemente werden modifiziert sein.");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "OK", "Abbrechen" }));
    EXPECT_EQ(alerts[0].params[1], "Tür");
    EXPECT_EQ(alerts[0].answer, 2);
    EXPECT_EQ(alerts[1].answer, 1);
}

}

}

// The queues, their flag, and imports racing the idle application.
#include <atomic>
#include <chrono>
#include <thread>

#include "ApplyQueuedChanges.hpp"
#include "ModelBridgeFixture.hpp"
#include "RequestHandlers.hpp"

using namespace ModelBridgeTest;

namespace {

class PendingChangesTest : public ::testing::Test {
protected:
    void SetUp() override { ClearQueues(); }
    void TearDown() override { ClearQueues(); }
};

TEST_F(PendingChangesTest, EmptySelectionLeavesQueuesAndFlagUntouched)
{
    TakeQueueBusy();   // a writer that took the flag would wait for ever
    EXPECT_EQ(QueueModelAndManufacturer({}, "Tür", "Müller"), 1);
    EXPECT_EQ(QueueLibPartDuplicates({}, "Tür", "Müller"), 1);
    ReleaseQueueBusy();
    EXPECT_TRUE(ACQueue().empty());
    EXPECT_TRUE(LibPartQueue().empty());
}

TEST_F(PendingChangesTest, OneEntryPerElementEvenWhenSelectedTwice)
{
    const GS::Array<API_Guid> selection { ElementApiGuid(1), ElementApiGuid(2), ElementApiGuid(1) };
    QueueModelAndManufacturer(selection, "Tür", "Müller");
    QueueLibPartDuplicates(selection, "Tür", "Müller");
    const std::vector<ElementACProperties> ac = ACQueue();
    ASSERT_EQ(ac.size(), 2u);
    EXPECT_EQ(ac[0].propertyValues.GetSize(), 4u);
    EXPECT_EQ(ac[1].propertyValues.GetSize(), 2u);
    EXPECT_EQ(LibPartQueue().size(), 2u);
}

TEST_F(PendingChangesTest, NamesAreDecodedFromUtf8)
{
    QueueLibPartDuplicates({ ElementApiGuid(1) }, "Tür Größe", "Müller & Söhne");
    const std::vector<ElementLibPartDuplicate> queue = LibPartQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].productName.Units(), u"Tür Größe");
    EXPECT_EQ(queue[0].supplierName.Units(), u"Müller & Söhne");
}

// A writer that found the flag taken must not touch the queue however long it
// waits: it has started and had every chance to write (a writer that ignored the
// flag finishes two elements in microseconds), yet nothing is queued until the
// flag is released.
TEST_F(PendingChangesTest, WriterWaitsForTheFlagAndThenContinues)
{
    TakeQueueBusy();
    std::atomic<bool> started = false;
    std::atomic<bool> done = false;
    std::thread writer([&] {
        started = true;
        QueueModelAndManufacturer({ ElementApiGuid(1), ElementApiGuid(2) }, "Tür", "Müller");
        done = true;
    });
    while (!started.load())
        std::this_thread::yield();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    bool queueTouched = false;
    while (std::chrono::steady_clock::now() < until && !done.load() && !queueTouched) {
        queueTouched = !pendingACProperties.IsEmpty();   // ours to read: we hold the flag
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(queueTouched);
    EXPECT_FALSE(done.load());
    EXPECT_TRUE(pendingACProperties.IsEmpty());
    ReleaseQueueBusy();
    writer.join();
    EXPECT_EQ(ACQueue().size(), 2u);
}

// The index of a queue follows what the idle slot and others do to the queue.
TEST_F(PendingChangesTest, EntriesAreFoundAfterTheQueueChangedUnderTheIndex)
{
    const API_Guid a = ElementApiGuid(1), b = ElementApiGuid(2), c = ElementApiGuid(3), d = ElementApiGuid(4);
    TakeQueueBusy();
    for (const API_Guid& guid : { a, b, c })
        FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, guid);
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, b), 1u);
    pendingLibPartDuplicates.DeleteLast();   // the idle slot takes the last entry
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, d), 2u);
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, c), 3u);
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, a), 0u);
    // Replaced without the index hearing of it: the new last entry is found, not doubled.
    pendingLibPartDuplicates.DeleteLast();
    ElementLibPartDuplicate replaced;
    replaced.elemGuid = ElementApiGuid(5);
    pendingLibPartDuplicates.Push(replaced);
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, ElementApiGuid(5)), 3u);
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, c), 4u);
    // An entry in the middle given another element: noticed when its old element is looked up.
    pendingLibPartDuplicates[0].elemGuid = ElementApiGuid(6);
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, a), 5u);
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, ElementApiGuid(6)), 0u);
    pendingLibPartDuplicates.Clear();
    EXPECT_EQ(FindOrAppendEntry(pendingLibPartDuplicates, pendingLibPartIndex, b), 0u);
    EXPECT_EQ(pendingLibPartDuplicates.GetSize(), 1u);
    ReleaseQueueBusy();
}

class ApplyIdleTest : public HostFixture {};

TEST_F(ApplyIdleTest, AppliedElementGetsANewEntryAtTheEnd)
{
    Json::Value project = BaseProject();
    project["elements"].append(ElementJson(1, 5, "Door", "IfcDoor", 1));
    project["elements"].append(ElementJson(2, 5, "Door", "IfcDoor", 1));
    Load(project);
    QueueModelAndManufacturer({ ElementApiGuid(1), ElementApiGuid(2) }, "Tür", "Müller");
    ApplyNextQueuedChange();   // takes element 2, the last entry
    QueueModelAndManufacturer({ ElementApiGuid(2) }, "Tür B", "Müller");
    const std::vector<ElementACProperties> ac = ACQueue();
    ASSERT_EQ(ac.size(), 2u);
    EXPECT_EQ(ac[0].elemGuid, ElementApiGuid(1));
    EXPECT_EQ(ac[1].elemGuid, ElementApiGuid(2));
    EXPECT_EQ(Element(2)["properties"]["Model"].asString(), "Tür");
}

// Imports on one thread (CEF's UI thread in the add-on) while idle events apply
// entries on this one (the host's main thread): every queued change reaches the model.
TEST_F(ApplyIdleTest, ImportsRacingIdleEventsLoseNothing)
{
    constexpr int ElementCount = 12;
    constexpr int ImportCount = 8;
    Json::Value project = BaseProject();
    std::vector<int> all;
    for (int n = 1; n <= ElementCount; ++n) {
        project["elements"].append(ElementJson(n, 5, "Door", "IfcDoor", 1));
        all.push_back(n);
    }
    Load(project);
    Select(all);

    std::atomic<bool> importsDone = false;
    std::vector<std::string> replies;
    std::thread importer([&] {
        for (int i = 0; i < ImportCount; ++i) {
            Json::Value request;
            request["Name"] = std::string("Produkt ") + std::to_string(i);
            request["Supplier"]["Name"] = "Lieferant";
            request["Content"]["Type"] = "IfcDoor";
            request["Content"]["QdCategory"] = "Türen";
            Json::Value property;
            property["Name"] = std::string("P") + std::to_string(i);
            property["Type"] = "IfcPropertySingleValue";
            property["NominalValue"] = i;
            Json::Value set;
            set["Name"] = "Pset_Stress";
            set["HasProperties"]["CONTAINS"].append(property);
            request["Content"]["HasPropertySets"]["CONTAINS"].append(set);
            std::string reply;
            CallImportProperties(Json::FastWriter().write(request), reply);
            replies.push_back(reply);
        }
        importsDone = true;
    });
    // Idle events until the importer is done and everything is applied (bounded).
    for (int idle = 0; idle < 100000; ++idle) {
        const bool finished = importsDone.load();
        ApplyNextQueuedChange();
        if (finished && IfcQueue().empty() && ACQueue().empty() && LibPartQueue().empty())
            break;
        if (idle % 8 == 0)
            std::this_thread::yield();
    }
    importer.join();
    DrainQueues();

    for (const std::string& reply : replies)
        EXPECT_EQ(reply, "\"12 elements have been modified.\"");
    for (int n = 1; n <= ElementCount; ++n) {
        const Json::Value element = Element(n);
        ASSERT_EQ(element["ifc"].size(), static_cast<unsigned>(ImportCount)) << n;
        for (int i = 0; i < ImportCount; ++i) {
            bool found = false;
            for (const Json::Value& property : element["ifc"])
                found = found || (property["name"].asString() == std::string("Türen P") + std::to_string(i) && property["value"]["integer"].asInt() == i);
            EXPECT_TRUE(found) << "element " << n << " property " << i;
        }
        // The last import's library part wins.
        const Json::Value parts = host->DumpLibParts();
        bool pointsAtLastProduct = false;
        for (const Json::Value& part : parts)
            pointsAtLastProduct = pointsAtLastProduct || (part["index"] == element["libPart"] &&
                                                          part["name"].asString() == std::string("Produkt ") + std::to_string(ImportCount - 1));
        EXPECT_TRUE(pointsAtLastProduct) << n;
        EXPECT_EQ(element["properties"]["Manufacturer"].asString(), "Lieferant");
    }
    EXPECT_GE(CountReportLines("Elementparametern sind erfolgreich geändert."), 1);
}

}

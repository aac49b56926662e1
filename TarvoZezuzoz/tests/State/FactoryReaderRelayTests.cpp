#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/FactoryReader.h>
#include <TarvoZezuzoz/tests/Live/ClientFixture.h>

#include <QMetaMethod>
#include <QSignalSpy>

#include <set>
#include <string>

namespace {

class FactoryReaderRelays : public livetest::ClientFixture {};

std::string nameOf(const QMetaMethod& method)
{
    return method.methodSignature().toStdString();
}

// Views hear of the client's changes only through the reader: a signal the table leaves out
// compiles, and never fires.
TEST_F(FactoryReaderRelays, EverySignalOfTheReaderIsInTheTable)
{
    std::set<std::string> declared;
    const QMetaObject& meta = FactoryReader::staticMetaObject;
    for (int index = meta.methodOffset(); index < meta.methodCount(); ++index)
        if (meta.method(index).methodType() == QMetaMethod::Signal)
            declared.insert(nameOf(meta.method(index)));
    std::set<std::string> relayed;
    for (const auto& [source, relay] : FactoryReader::relays())
        relayed.insert(nameOf(QMetaMethod::fromSignal(relay)));
    EXPECT_EQ(relayed, declared);
}

// A relay keeps its source's name, so two rows that swapped their relays fail here.
TEST_F(FactoryReaderRelays, EachClientSignalFiresTheRelayOfItsNameOnce)
{
    FactoryReader reader(client());
    reader.followClient();
    for (const auto& [source, relay] : FactoryReader::relays()) {
        const std::string sourceName = nameOf(QMetaMethod::fromSignal(source));
        EXPECT_EQ(nameOf(QMetaMethod::fromSignal(relay)), sourceName);
        QSignalSpy told(&reader, relay);
        emit(client().*source)();
        EXPECT_EQ(told.count(), 1) << sourceName;
    }
}

} // namespace

// One address text read into the recipient the recognition window hands
// over, the user's substitutions and the 含省市 option applied, and what a
// recognised recipient lacks for a waybill.

#include "batch/AddressBlockSplitter.h"
#include "batch/RecipientRecognition.h"

#include <QTest>

using moque::batch::AddressBlockSplitter;
using moque::batch::RecipientRecognition;
using moque::refdata::WaybillParty;

class TestRecipientRecognition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both rows read the same text; they differ only in the option and the address it must give.
    // With the option off, only the street remains. With it on, the province, city and district
    // lead the street, and the spaces typed between them are gone.
    void recipientOfOneText_data()
    {
        QTest::addColumn<bool>("containDivisions");
        QTest::addColumn<QString>("address");
        QTest::newRow("street only") << false << QStringLiteral("科苑路15号");
        QTest::newRow("含省市") << true << QStringLiteral("广东省深圳市南山区科苑路15号");
    }
    // One substitution pair, "O" to "0", turns the typed "138OO138OOO" into "13800138000". The
    // city found in the labelled address line is also returned as the destination.
    void recipientOfOneText()
    {
        QFETCH(bool, containDivisions);
        QFETCH(QString, address);
        // A handset typed with letter O for zero, made digits by the user's substitution.
        const RecipientRecognition recognition({{QStringLiteral("O"), QStringLiteral("0")}}, containDivisions);
        const WaybillParty p = recognition.recipient(
            QStringLiteral("收货人:张伟\n手机:138OO138OOO\n地址:广东省 深圳市 南山区 科苑路15号"));
        QCOMPARE(p.contact(), QStringLiteral("张伟"));
        QCOMPARE(p.mobile(), QStringLiteral("13800138000"));
        QCOMPARE(p.city(), QStringLiteral("深圳市"));
        QCOMPARE(p.town(), QStringLiteral("南山区"));
        QCOMPARE(p.address(), address);
        QCOMPARE(p.destination(), QStringLiteral("深圳市"));
    }

    // The block is cut into one text per line before recognition. Each recipient must keep its own
    // name, handset, city and street, so nothing from the first line carries into the second. With
    // the option off, no province or city stays in front of the street.
    void recipientsOfABlockKeepTheirOwnFields()
    {
        const RecipientRecognition recognition({}, false);
        const QList<WaybillParty> found = recognition.recipients(AddressBlockSplitter::split(
            QStringLiteral("张伟，13800138000，广东省深圳市南山区科苑路15号\n李娜，13912345678，浙江省杭州市西湖区文三路90号")));
        QCOMPARE(found.size(), 2);
        QCOMPARE((QStringList{found[0].contact(), found[0].mobile(), found[0].city(), found[0].address()}),
                 (QStringList{"张伟", "13800138000", "深圳市", "科苑路15号"}));
        QCOMPARE((QStringList{found[1].contact(), found[1].mobile(), found[1].city(), found[1].address()}),
                 (QStringList{"李娜", "13912345678", "杭州市", "文三路90号"}));
    }

    // Messages come back in a fixed order: contact, number, province or city, then detailed
    // address. Only the messages that apply are returned.
    void missing_data()
    {
        QTest::addColumn<QStringList>("fields"); // contact, mobile, phone, province, city, address
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("complete") << QStringList{"张伟", "13800138000", "", "广东省", "深圳市", "科苑路15号"}
                                  << QStringList{};
        // A landline alone satisfies the number check, so an empty handset is no fault here.
        QTest::newRow("a landline is a number") << QStringList{"张伟", "", "0755-86001234", "广东省", "深圳市", "科苑路15号"}
                                                << QStringList{};
        QTest::newRow("no number") << QStringList{"张伟", "", "", "广东省", "深圳市", "科苑路15号"}
                                   << QStringList{"没有手机或电话"};
        // A province without a city still gives "没有省或市", so the city is what the check needs.
        QTest::newRow("no city") << QStringList{"张伟", "13800138000", "", "广东省", "", "科苑路15号"}
                                 << QStringList{"没有省或市"};
        QTest::newRow("nothing but a street") << QStringList{"", "", "", "", "", "科苑路15号"}
                                              << QStringList{"没有联系人", "没有手机或电话", "没有省或市"};
        // A name of one space counts as no contact, and an empty street adds the address message
        // last.
        QTest::newRow("blank name") << QStringList{" ", "13800138000", "", "广东省", "深圳市", ""}
                                    << QStringList{"没有联系人", "没有详细地址"};
    }
    // The whole list is compared, so the count and the order of the messages both matter.
    void missing()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, missing);
        WaybillParty p;
        p.setContact(fields[0]);
        p.setMobile(fields[1]);
        p.setPhone(fields[2]);
        p.setProvince(fields[3]);
        p.setCity(fields[4]);
        p.setAddress(fields[5]);
        QCOMPARE(RecipientRecognition::missing(p), missing);
    }
};

QTEST_GUILESS_MAIN(TestRecipientRecognition)
#include "test_recipient_recognition.moc"

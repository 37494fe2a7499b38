/*
 * Describes the ordinary receipt as a bill kind: the table of its controls, the history column
 * each is saved to, the party and address book role it fills, and which boxes are computed rather
 * than typed. receiptKind builds this table once and passes it, with the receipt's names, history
 * table, template prompts and the two party pickers, to the shared invoice-kind builder. The
 * computed date boxes, verification code and counterfoil copies listed here are the controls the
 * invoice sheet fills when it rebuilds a bill from a saved row or from given values.
 */
#include "entry/BillKind.h"

#include "entry/InvoiceAmounts.h"
#include "entry/InvoiceFields.h"

namespace moque::entry {

namespace {

using namespace table;

// The first two fields print nothing: the option boxes are stored as one column, and the template
// choice names the template a saved row is reopened with. The zdIn* fields are the own company's
// details, kept in the 销货方 columns of each bill. The zdGK* fields belong to the customer, whose
// name is picked from the address book.
BillFields receiptFields()
{
    BillFields fields{
        field("", C::OptionBoxes, B::Contents, QString()).saved(QStringLiteral("其他选项"), 1).notPrinted(),
        field("cbFirstTypeName", C::TemplateChoice, B::Contents, QString()).saved(QStringLiteral("模板种类")).notPrinted(),
        field("zdFPDM", C::Edit, B::Contents, QStringLiteral("票据代码")).saved(QStringLiteral("票据代码"), 5),
        field("zdPJBH", C::Edit, B::Contents, QStringLiteral("票据编号")).saved(QStringLiteral("票据编号"), 2),
        field("zdInComp", C::Edit, B::Sender, QStringLiteral("收款单位"))
            .saved(QStringLiteral("销货方名称"))
            .ofParty(P::Own, R::FullName),
        // The company's details are kept with the bill, so that a reprint equals the first print
        // whatever the address book says by then.
        field("zdInShuiHao", C::Edit, B::Sender, QStringLiteral("收款税号,请在我方单位修改"))
            .saved(QStringLiteral("销货方税号"))
            .ofParty(P::Own, R::TaxNo),
        field("zdInAddr", C::Edit, B::Sender, QStringLiteral("收款方地址"))
            .saved(QStringLiteral("销货方地址"))
            .ofParty(P::Own, R::Address),
        field("zdInPhone", C::Edit, B::Sender, QStringLiteral("收款方电话"))
            .saved(QStringLiteral("销货方电话"))
            .ofParty(P::Own, R::Phone),
        field("zdInBank", C::Edit, B::Sender, QStringLiteral("收款方银行名称"))
            .saved(QStringLiteral("销货方开户行"))
            .ofParty(P::Own, R::Bank),
        field("zdInBankAcct", C::Edit, B::Sender, QStringLiteral("收款方银行帐号"))
            .saved(QStringLiteral("销货方账号"))
            .ofParty(P::Own, R::BankAccount),
        field("zdGKMC", C::Combo, B::Receiver, QStringLiteral("顾客名称"))
            .saved(QStringLiteral("顾客名称"), 6)
            .ofParty(P::Partner, R::FullName)
            .listedFrom(addressBook())
            .withPlaceholder(customerPlaceholder()),
        field("zdGKAddr", C::Edit, B::Receiver, QStringLiteral("地址"))
            .saved(QStringLiteral("顾客地址"), 7)
            .ofParty(P::Partner, R::Address),
        field("zdGKShuiHao", C::Edit, B::Receiver, QStringLiteral("税号"))
            .saved(QStringLiteral("顾客税号"), 8)
            .ofParty(P::Partner, R::TaxNo),
        field("zdGKPhone", C::Edit, B::Receiver, QStringLiteral("电话"))
            .saved(QStringLiteral("顾客电话"), 9)
            .ofParty(P::Partner, R::Phone),
        field("KPRen", C::Combo, B::Closing, QStringLiteral("开票人"))
            .saved(QStringLiteral("开票人"), 10)
            .listedFrom(dictionary(QStringLiteral("开票人"), S::TemplateElseAll)),
        field("SKRen", C::Combo, B::Closing, QStringLiteral("收款人"))
            .saved(QStringLiteral("收款人"), 11)
            .listedFrom(dictionary(QStringLiteral("收款人"), S::TemplateElseAll)),
        field("zdRemark", C::Memo, B::Contents, QStringLiteral("备注")).saved(QStringLiteral("备注"), 3).clearedOnNew(),
        // The bill's date; the history filters by it, so the save keeps it.
        field("SelDate", C::DatePicker, B::Closing, QStringLiteral("选择日期"))
            .saved(QStringLiteral("出票日期"), 4)
            .notPrinted(),
        field("zdNian", C::Edit, B::Closing, QStringLiteral("开票年")).asDateBox(D::Year).computed(),
        field("zdYue", C::Edit, B::Closing, QStringLiteral("开票月")).asDateBox(D::Month).computed(),
        field("zdRi", C::Edit, B::Closing, QStringLiteral("开票日")).asDateBox(D::Day).computed(),
        field("zdNianYueRi", C::Edit, B::Closing, QStringLiteral("开票日期")).computed(),
        field("zdCodeAuto", C::Edit, B::Closing, QStringLiteral("验证码")).computed(),
    };
    // Save positions go on from 12 after the fixed fields; the five charge lines get this counter,
    // and each custom field after them takes step++ in turn.
    int step = 12;
    for (int n = 1; n <= 5; ++n)
        addChargeLine(fields, n, step, LineSaving::WhileShown, {});
    // There are ten custom fields, zdDef1 to zdDef10, and each is saved only while its own control
    // is shown on the template.
    for (int n = 1; n <= 10; ++n) {
        const QString name = numbered("zdDef", n);
        fields << field(name.toLatin1().constData(), C::Edit, B::Contents, numbered("自定义", n))
                      .saved(numbered("自定义", n), step++)
                      .savedOnlyWhenShown({name});
    }
    // One set of digit boxes is added for each total row from 1 to kTotalRow, then the boxes for
    // the amount in capitals, then the total fields.
    for (int row = 1; row <= kTotalRow; ++row)
        addDigitBoxes(fields, digitBoxNames(row));
    addDigitBoxes(fields, capitalBoxNames());
    fields << totalFields();
    // The counterfoil repeats fields of the bill.
    for (const char *copy : {"cgGKMC", "cgNianYueRi", "cgHJJE", "cgSKRen", "cgDef1", "cgDef2", "cgDef3"})
        fields << field(copy, C::Edit, B::Contents, QString()).computed();
    // Five counterfoil charge lines match the receipt's five lines; the sheet copies zdJEn and
    // zdSFNRn into cgJEn and cgSFNRn.
    for (int n = 1; n <= 5; ++n) {
        fields << numberedField("cgSFNR", n, C::Edit, QString()).computed()
               << numberedField("cgJE", n, C::Edit, QString()).computed();
    }
    return fields;
}

} // namespace

const BillKind &receiptKind()
{
    // The static local is built on the first call only, so every caller shares one BillKind.
    // References to it stay valid, which matters because the invoice sheet holds the kind by
    // reference.
    static const BillKind kind = table::invoiceKind({
        .name = QStringLiteral("普通发票收据"),
        .formName = QStringLiteral("fmCheckReceipts"),
        .historyTable = QStringLiteral("DataCheckReceipt"),
        .texts = BillTexts::receipt(),
        .templateHint = QStringLiteral("普通发票收据模板的类型"),
        .noTemplateMessage = QStringLiteral("请选择普通发票收据模板的类型!"),
        .pdfFileName = QStringLiteral("普通发票收据.pdf"),
        .ownShape = {QStringLiteral("shpHKR"), QStringLiteral("点击选取销货单位"), QStringLiteral("选取开票单位信息"),
                     QStringLiteral("我方单位")},
        .partnerShape = {QStringLiteral("shpSKR"), QStringLiteral("点击选取购货单位"), QStringLiteral("选取客户名称"),
                         QStringLiteral("往来单位")},
        .firstField = QStringLiteral("zdGKMC"),
        .numberField = QStringLiteral("zdPJBH"),
        .fields = receiptFields(),
        // The payee's block stands below the charge lines and above the remark.
        .tabsPartByPart = false,
    });
    return kind;
}

} // namespace moque::entry

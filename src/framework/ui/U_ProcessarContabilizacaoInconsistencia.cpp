/*
 * Shows the accounting inconsistencies in a grid with a total below it and paints the same query
 * as a paginated report. The constructor binds the query to the grid without opening it;
 * AbreInconsistencias loads the rows. One column table drives both the grid and the report. Both
 * also share the query's cursor, so printing notes the current record and returns to it
 * afterwards.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "DataGrid.h"
#include "ErrorTranslation.h"
#include "Errors.h"
#include "EventGuard.h"
#include "FormatSettings.h"
#include "dialogs/Dialogs.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using korva::ui::guarded;

namespace {

// The grid uses campo and titulo, the report all three. The shares in largura add up to 1.00, so a
// new column has to take its share from the others.
struct ColunaRelatorio {
    const char* campo;
    const char* titulo;
    double largura; // share of the page width
};

// The six fields of the list, in the list's and the report's order.
constexpr std::array<ColunaRelatorio, 6> kColunas{{
    {"CODIGO_EMPRESA", "Empresa", 0.08},
    {"DATA", "Data", 0.11},
    {"CHAVE", "Chave", 0.17},
    {"ESPECIE", "Espécie", 0.09},
    {"DOCUMENTO", "Documento", 0.12},
    {"DESCRICAO", "Descrição", 0.43},
}};

// Dates get the same format as in the grid; a null date takes the plain text path.
QString texto(const korva::db::Query& query, const char* campo) {
    const korva::db::Field field = query.fieldByName(campo);
    if (field.isDate() && !field.isNull())
        return QString::fromStdString(korva::formatDateTime("dd/mm/yyyy", field.asDateTime()));
    return QString::fromStdString(field.asString());
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    korva::db::Database& database, QWidget* parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(database, korva::kInconsistencias),
      database_(database) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(860, 420);

    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));

    auto* layout = new QVBoxLayout(ClientArea);
    cxGrid = new korva::ui::DataGrid(ClientArea);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setQuery(&Q_Inconsistencia);
    for (const auto& coluna : kColunas) {
        korva::ui::ColumnOptions options;
        // Compared through string_view because campo is a char pointer, and == on pointers would
        // compare addresses.
        if (std::string_view(coluna.campo) == "DATA")
            options.displayFormat = "dd/mm/yyyy";
        cxGrid->addColumn(coluna.campo, QString::fromUtf8(coluna.titulo), options);
    }
    layout->addWidget(cxGrid, 1);
    lblTotal = new QLabel(ClientArea);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    layout->addWidget(lblTotal);

    // The total follows the model's changes. The model is taken once here, so one set on the view
    // later would not be followed.
    QAbstractItemModel* shown = cxGrid->view()->model();
    connect(shown, &QAbstractItemModel::modelReset, this, [this] { atualizaTotal(); });
    connect(shown, &QAbstractItemModel::layoutChanged, this, [this] { atualizaTotal(); });
    connect(shown, &QAbstractItemModel::rowsInserted, this, [this] { atualizaTotal(); });
    connect(shown, &QAbstractItemModel::rowsRemoved, this, [this] { atualizaTotal(); });
    connect(B_Imprime, &QToolButton::clicked, this, guarded([this] { B_ImprimeClick(); }));

    // Comes last because it updates the total, which needs the grid and the label.
    FormCreate();
}

// The grid is a child widget and outlives the member Q_Inconsistencia: members go before the
// QWidget base deletes its children. Unbinding first keeps the grid from holding a destroyed
// query.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    cxGrid->setQuery(nullptr);
}

// Company and period are read once per form; AbreInconsistencias does not read them again.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    const korva::CabecalhoContabil cabecalho = korva::CabecalhoInconsistencias(database_);
    sEmpresaContabil = cabecalho.empresa;
    sPeriodoContabil = cabecalho.periodo;
    atualizaTotal();
}

// Closing first makes open() run the query anew instead of keeping the previous rows.
void TF_ProcessarContabilizacaoInconsistencia::AbreInconsistencias() {
    Q_Inconsistencia.close();
    Q_Inconsistencia.open();
    cxGrid->refresh();
    atualizaTotal();
}

// Counts the grid's display rows, or 0 while the query is closed, as it is when FormCreate calls
// this.
void TF_ProcessarContabilizacaoInconsistencia::atualizaTotal() {
    const auto count = Q_Inconsistencia.active() ? cxGrid->displayRows().size() : 0;
    lblTotal->setText(QStringLiteral("Total: %1").arg(count));
}

// ImprimeRelatorio prints these labels, so this has to run before it or the header shows no
// company or period.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    lblEmpresaRelatorio = QString::fromStdString(sEmpresaContabil);
    lblPeriodoRelatorio = QString::fromStdString(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    RelatorioBeforePrint();
    korva::dialogs().printPreview(kTituloRelatorio,
                                  [this](QPrinter& printer) { ImprimeRelatorio(printer); });
}

int TF_ProcessarContabilizacaoInconsistencia::ImprimeRelatorio(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QString::fromUtf8(kTituloRelatorio));
    QPainter painter;
    if (!painter.begin(&printer))
        throw korva::Error("Não foi possível iniciar a impressão do relatório.");

    // Size of the printable area in printer pixels, taken after the page setup that determines it.
    const QRect pagina = printer.pageLayout().paintRectPixels(printer.resolution());
    const int largura = pagina.width();
    const int altura = pagina.height();
    const QFont fonteTitulo(QStringLiteral("Arial"), 12, QFont::Bold);
    const QFont fonteCabecalho(QStringLiteral("Arial"), 9, QFont::Bold);
    const QFont fonteDetalhe(QStringLiteral("Arial"), 8);
    painter.setFont(fonteDetalhe);
    // Measured for the printer, since screen metrics would give the wrong row height at its
    // resolution.
    const int linha = QFontMetrics(fonteDetalhe, &printer).height() + 4;
    // Keeps two rows free at the bottom, the last for the page number. With altura 1000 and linha
    // 20 the limit is 960: a row at y 940 still fits, one at 941 goes to a new page.
    const int rodape = altura - 2 * linha;

    std::array<int, kColunas.size()> xs{};
    int x = 0;
    // Turns shares into left edges: a width of 1000 gives 0, 80, 190, 360, 450 and 570.
    for (size_t i = 0; i < kColunas.size(); ++i) {
        xs[i] = x;
        x += static_cast<int>(kColunas[i].largura * largura);
    }
    // The last column runs to the page edge and so absorbs pixels lost to truncation. Text is
    // shortened using the painter's current font, which must be set before the call.
    auto celula = [&](size_t coluna, int y, const QString& valor) {
        const int fim = coluna + 1 < kColunas.size() ? xs[coluna + 1] : largura;
        const QRect area(xs[coluna], y, fim - xs[coluna] - linha / 3, linha);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(valor, Qt::ElideRight, area.width()));
    };

    int paginas = 0;
    int y = 0;
    // Starts a page: counts it, moves y below the heading and leaves the detail font set for the
    // rows that follow.
    auto cabecalho = [&] {
        ++paginas;
        painter.setFont(fonteTitulo);
        const int alturaTitulo = painter.fontMetrics().height() + 8;
        painter.drawText(QRect(0, 0, largura, alturaTitulo), Qt::AlignHCenter | Qt::AlignVCenter,
                         QString::fromUtf8(kTituloRelatorio));
        y = alturaTitulo;
        painter.setFont(fonteCabecalho);
        painter.drawText(QRect(0, y, largura, linha), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Empresa: ") + lblEmpresaRelatorio);
        y += linha;
        painter.drawText(QRect(0, y, largura, linha), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Período: ") + lblPeriodoRelatorio);
        y += linha + linha / 2;
        for (size_t i = 0; i < kColunas.size(); ++i)
            celula(i, y, QString::fromUtf8(kColunas[i].titulo));
        y += linha;
        painter.drawLine(0, y, largura, y);
        y += linha / 4;
        painter.setFont(fonteDetalhe);
    };
    auto numeroPagina = [&] {
        painter.drawText(QRect(0, altura - linha, largura, linha),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Página %1").arg(paginas));
    };

    // Drawn before the query is looked at, so an empty or closed list still yields one numbered
    // page.
    cabecalho();
    if (Q_Inconsistencia.active()) {
        const int recNo = Q_Inconsistencia.recNo();
        for (Q_Inconsistencia.first(); !Q_Inconsistencia.eof(); Q_Inconsistencia.next()) {
            if (y + linha > rodape) {
                // Numbers the full page before newPage(), after which drawing would land on the
                // next one.
                numeroPagina();
                if (!printer.newPage())
                    throw korva::Error("Não foi possível iniciar uma nova página do relatório.");
                cabecalho();
            }
            for (size_t i = 0; i < kColunas.size(); ++i)
                celula(i, y, texto(Q_Inconsistencia, kColunas[i].campo));
            y += linha;
        }
        if (recNo >= 0)
            Q_Inconsistencia.moveTo(recNo);
    }
    // The loop numbers only pages that fill up; the last one gets its number here.
    numeroPagina();
    painter.end();
    return paginas;
}

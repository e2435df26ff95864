/*
 * Turns the health model's JSON into labelled rows for the screen, and records what a scanner
 * types, character by character. The rows are rebuilt whole at construction and again on each
 * change signal from the model. Keys take a separate path: an Enter closes the reading and sums it
 * up, while other keys append their characters to it. The flag m_aberta ties the two steps
 * together: the first character after a close wipes the previous reading, so its result stays on
 * screen until then.
 */
#include "configuracao/diagnostico/diagnostico_controller.h"

#include "core/saude.h"

#include <QDateTime>
#include <QJsonObject>

namespace {
// A value that is not a string, such as null or an absent key, reads as "nunca"; a string is taken
// as an ISO date and rewritten day first.
QString quando(const QJsonValue& v) {
    if (!v.isString())
        return QStringLiteral("nunca");
    return QDateTime::fromString(v.toString(), Qt::ISODate)
        .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QVariantMap linha(const QString& rotulo, const QString& valor, bool alerta = false) {
    return {{QStringLiteral("rotulo"), rotulo},
            {QStringLiteral("valor"), valor},
            {QStringLiteral("alerta"), alerta}};
}

// How a character shows in the test: control characters by name, the rest as they are.
QString visivel(QChar c) {
    switch (c.unicode()) {
        case 0x1D:
            return QStringLiteral("<GS>");
        case 0x1E:
            return QStringLiteral("<RS>");
        case 0x04:
            return QStringLiteral("<EOT>");
        case 0x09:
            return QStringLiteral("<TAB>");
        case 0x20:
            return QStringLiteral("<espaço>");
        default:
            break;
    }
    // The remaining control characters show as two hex digits, so a carriage return (13) becomes
    // "<0D>".
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
    return QString(c);
}
}  // namespace

DiagnosticoController::DiagnosticoController(Saude* saude, QObject* parent)
    : QObject(parent), m_saude(saude) {
    // The signal only tells of later changes, so the first rows are filled in by the direct call
    // below. Without a model there is nothing to connect and the list stays empty.
    if (saude)
        connect(saude, &Saude::mudou, this, &DiagnosticoController::atualizarEstado);
    atualizarEstado();
}

void DiagnosticoController::atualizarEstado() {
    QVariantList l;
    // m_saude is a QPointer and turns null if the model is destroyed, in which case the rows are
    // emptied rather than left stale.
    if (!m_saude) {
        m_estado = l;
        Q_EMIT estadoChanged();
        return;
    }
    const QJsonObject s = m_saude->toJson();
    const QJsonObject vinc = s[QStringLiteral("vinculacao")].toObject();
    const QJsonObject fonte = s[QStringLiteral("fonte")].toObject();
    const QJsonObject consultas = s[QStringLiteral("consultas")].toObject();
    const qint64 ligado = qint64(s[QStringLiteral("ligadoSegundos")].toDouble());
    l << linha(QStringLiteral("Versão"), s[QStringLiteral("versao")].toString());
    // Whole hours, then the minutes left over padded to two digits: 3725 seconds give 3725 / 3600
    // = 1 and 62 % 60 = 2, shown as "1h02".
    l << linha(
        QStringLiteral("Em execução há"),
        QStringLiteral("%1h%2").arg(ligado / 3600).arg(ligado / 60 % 60, 2, 10, QChar(u'0')));
    l << linha(QStringLiteral("Empresa"), vinc[QStringLiteral("empresa")].toString());
    l << linha(QStringLiteral("Sistema"), vinc[QStringLiteral("fonte")].toString());
    if (!vinc[QStringLiteral("servidorLocal")].toString().isEmpty())
        l << linha(QStringLiteral("Servidor local"),
                   vinc[QStringLiteral("servidorLocal")].toString());
    const bool fonteOk = fonte[QStringLiteral("disponivel")].toBool();
    const int falhas = fonte[QStringLiteral("falhasSeguidas")].toInt();
    // Only a source marked unavailable raises the alert. One that is available but has failures in
    // a row shows their count without it.
    l << linha(
        QStringLiteral("Consulta de preços"),
        fonteOk ? (falhas > 0 ? QStringLiteral("respondendo (%1 falha(s) seguida(s))").arg(falhas)
                              : QStringLiteral("respondendo"))
                : QStringLiteral("SEM RESPOSTA: %1")
                      .arg(fonte[QStringLiteral("ultimaCausa")].toString()),
        !fonteOk);
    QString resposta = quando(fonte[QStringLiteral("ultimaResposta")]);
    // The latency is added only when the model holds a number; otherwise the time stands alone.
    if (fonte[QStringLiteral("latenciaMs")].isDouble())
        resposta +=
            QStringLiteral(" (%1 ms)").arg(qint64(fonte[QStringLiteral("latenciaMs")].toDouble()));
    l << linha(QStringLiteral("Última resposta"), resposta);
    const QJsonValue internet = fonte[QStringLiteral("internet")];
    // Three states: a value that is not a boolean means no test was made, and only a tested,
    // failed connection raises the alert.
    l << linha(QStringLiteral("Internet"),
               internet.isBool() ? (internet.toBool() ? QStringLiteral("alcançável")
                                                      : QStringLiteral("inalcançável"))
                                 : QStringLiteral("não testada"),
               internet.isBool() && !internet.toBool());
    l << linha(QStringLiteral("Última leitura"), quando(s[QStringLiteral("ultimaLeitura")]));
    l << linha(QStringLiteral("Consultas na última hora"),
               QStringLiteral("%1 (%2 não encontradas)")
                   .arg(consultas[QStringLiteral("ultimaHora")].toInt())
                   .arg(consultas[QStringLiteral("naoEncontradosUltimaHora")].toInt()));
    // Without a numeric value the row is left out, so an unknown size is not shown as 0 MB. The
    // alert compares the unrounded figure: 199.9 MB shows as "199 MB" and is flagged, 200 is not.
    if (s[QStringLiteral("discoLivreBytes")].isDouble()) {
        const double mb = s[QStringLiteral("discoLivreBytes")].toDouble() / (1024.0 * 1024.0);
        l << linha(QStringLiteral("Disco livre"), QStringLiteral("%1 MB").arg(qint64(mb)),
                   mb < 200);
    }
    l << linha(QStringLiteral("Banners"), QString::number(s[QStringLiteral("banners")].toInt()));
    // An absent "banco" or "aberto" reads as false, so the row then says the database is
    // unavailable.
    const bool banco = s[QStringLiteral("banco")][QStringLiteral("aberto")].toBool();
    l << linha(QStringLiteral("Banco de dados"),
               banco ? QStringLiteral("aberto") : QStringLiteral("indisponível"), !banco);
    const int vigia = s[QStringLiteral("watchdogSegundos")].toInt();
    l << linha(QStringLiteral("Vigia da tela"),
               vigia > 0 ? QStringLiteral("reinicia após %1 s travada").arg(vigia)
                         : QStringLiteral("desligado"));
    m_estado = l;
    Q_EMIT estadoChanged();
}

void DiagnosticoController::tecla(const QString& texto, int key, int modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        fecharLeitura();
        return;
    }
    // Many scanners type the group separator (ASCII 29) as Ctrl+].
    if (key == Qt::Key_BracketRight && (modifiers & Qt::ControlModifier)) {
        // The key's own text is ignored here, so exactly one separator is recorded whatever text
        // came with the key.
        acrescentar(QChar(0x1D));
        return;
    }
    // A key without text, such as Shift alone, adds nothing and does not open a reading.
    for (const QChar c : texto)
        acrescentar(c);
}

void DiagnosticoController::acrescentar(QChar c) {
    // Clearing waits for the first character of a new reading. Invalidating the timer also keeps
    // the pause between two readings from counting as an interval.
    if (!m_aberta) {
        m_teclas.clear();
        m_texto.clear();
        m_prefixo.clear();
        m_separadores = 0;
        m_resumo.clear();
        m_aberta = true;
        m_ultimaTecla.invalidate();
    }
    // Characters past the cap are dropped without a signal, so the summary counts only those kept.
    if (m_teclas.size() >= maximoTeclas)
        return;
    // restart() returns the milliseconds since the previous character and starts counting again.
    // The first character has no predecessor and gets -1.
    const qint64 intervalo = m_ultimaTecla.isValid() ? m_ultimaTecla.restart() : -1;
    if (!m_ultimaTecla.isValid())
        m_ultimaTecla.start();
    m_texto += c;
    m_teclas << QVariantMap{
        {QStringLiteral("caractere"), visivel(c)},
        {QStringLiteral("codigo"),
         QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper()},
        {QStringLiteral("intervaloMs"), intervalo},
        {QStringLiteral("controle"), c.unicode() < 0x20 || c.unicode() == 0x7F},
    };
    Q_EMIT leituraChanged();
}

void DiagnosticoController::fecharLeitura() {
    // An Enter right after another is a reading of its own, with nothing in it.
    if (!m_aberta) {
        m_teclas.clear();
        m_texto.clear();
    }
    m_aberta = false;
    // The prefix is the first three characters when the text starts with "]": "]C10107" gives
    // "]C1". It is not removed from m_texto, so the character count below includes it.
    m_prefixo = m_texto.size() >= 3 && m_texto.front() == u']' ? m_texto.left(3) : QString();
    m_separadores = int(m_texto.count(QChar(0x1D)));
    QStringList partes;
    if (m_texto.isEmpty()) {
        partes << QStringLiteral("Enter sem caracteres");
    } else {
        partes << QStringLiteral("%1 caracteres").arg(m_texto.size());
        if (!m_prefixo.isEmpty()) {
            const QString nome = nomeDaSimbologia(m_prefixo);
            // Both values go into a single arg() call, so a "%" in the scanned prefix is not taken
            // for a placeholder.
            partes << QStringLiteral("prefixo %1%2")
                          .arg(m_prefixo,
                               nome.isEmpty() ? QString() : QStringLiteral(" (") + nome + u')');
        } else {
            partes << QStringLiteral("sem prefixo de simbologia");
        }
        partes << QStringLiteral("%1 separador(es) de grupo").arg(m_separadores);
        // Starting at 0 hides the -1 of the first character; a reading of one character therefore
        // reports 0 ms.
        qint64 maior = 0;
        for (const QVariant& t : std::as_const(m_teclas))
            maior = std::max(maior, t.toMap().value(QStringLiteral("intervaloMs")).toLongLong());
        partes << QStringLiteral("maior intervalo %1 ms").arg(maior);
    }
    m_resumo = partes.join(QStringLiteral(", "));
    Q_EMIT leituraChanged();
}

// Also drops a reading still under way. The timer needs no reset here, since the next character
// opens a new reading and invalidates it.
void DiagnosticoController::limpar() {
    m_aberta = false;
    m_teclas.clear();
    m_texto.clear();
    m_prefixo.clear();
    m_separadores = 0;
    m_resumo.clear();
    Q_EMIT leituraChanged();
}

// The second character picks the family and the third its variant: "]d2" is GS1 DataMatrix, any
// other "]d" plain DataMatrix. Case matters, as "E" and "e" are different families.
QString DiagnosticoController::nomeDaSimbologia(const QString& prefixo) {
    if (prefixo.size() != 3 || prefixo.front() != u']')
        return {};
    const QChar s = prefixo.at(1);
    const QChar m = prefixo.at(2);
    if (s == u'E')
        return m == u'0'   ? QStringLiteral("EAN-13/UPC-A")
               : m == u'4' ? QStringLiteral("EAN-8")
                           : QStringLiteral("EAN/UPC");
    if (s == u'C')
        return m == u'1' ? QStringLiteral("GS1-128") : QStringLiteral("Code 128");
    if (s == u'd')
        return m == u'2' ? QStringLiteral("GS1 DataMatrix") : QStringLiteral("DataMatrix");
    if (s == u'Q')
        return m == u'3' ? QStringLiteral("GS1 QR Code") : QStringLiteral("QR Code");
    if (s == u'e')
        return QStringLiteral("GS1 DataBar");
    if (s == u'A')
        return QStringLiteral("Code 39");
    if (s == u'I')
        return QStringLiteral("ITF");
    return {};
}

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>

class Saude;

// The "Diagnóstico" screen: what the kiosk knows about itself, in words a staff member
// reads, and the scanner test, which shows exactly what a reading typed: each character
// (control characters by name), the symbology prefix, the group separators and the time
// between keys.
class DiagnosticoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    // [{rotulo, valor, alerta}], redone whenever the health model changes.
    Q_PROPERTY(QVariantList estado READ estado NOTIFY estadoChanged)
    // The keys of the reading under way or the last one: [{caractere, codigo, intervaloMs}].
    Q_PROPERTY(QVariantList teclas READ teclas NOTIFY leituraChanged)
    // The last reading closed by Enter, summed up.
    Q_PROPERTY(QString prefixo READ prefixo NOTIFY leituraChanged)
    Q_PROPERTY(int separadores READ separadores NOTIFY leituraChanged)
    Q_PROPERTY(QString resumo READ resumo NOTIFY leituraChanged)
public:
    // Readings are capped: a stuck key must not grow the list for ever.
    static constexpr int maximoTeclas = 512;

    explicit DiagnosticoController(Saude* saude, QObject* parent = nullptr);

    QVariantList estado() const { return m_estado; }
    QVariantList teclas() const { return m_teclas; }
    QString prefixo() const { return m_prefixo; }
    int separadores() const { return m_separadores; }
    QString resumo() const { return m_resumo; }

    // One key from the screen: its text, key code and modifiers as QML has them.
    Q_INVOKABLE void tecla(const QString& texto, int key, int modifiers);
    Q_INVOKABLE void limpar();

    // The name of a symbology identifier ("]C1" → "GS1-128"); empty when unknown.
    static QString nomeDaSimbologia(const QString& prefixo);

Q_SIGNALS:
    void estadoChanged();
    void leituraChanged();

private:
    void atualizarEstado();
    void acrescentar(QChar c);
    void fecharLeitura();

    QPointer<Saude> m_saude;
    QVariantList m_estado;
    QVariantList m_teclas;
    QString m_texto;        // the reading's characters
    bool m_aberta = false;  // an Enter closed the last reading: the next key starts anew
    QString m_prefixo;
    int m_separadores = 0;
    QString m_resumo;
    QElapsedTimer m_ultimaTecla;
};

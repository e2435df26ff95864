#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <atomic>
#include <memory>

// Makes the display copies (core/copia_exibicao.h) of every banner ahead of time, one after
// the other on a worker thread, so that no slide waits for a banner to be decoded. The
// carousel asks once its size has settled; copies of banners that no longer exist are
// removed on the way.
class CopiasDeExibicao : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit CopiasDeExibicao(QObject* parent = nullptr);

    // `chaves` and `arquivos` pair up: each banner's id and picture file, in the order
    // shown. `tamanho` in device pixels. A new call replaces one still under way.
    Q_INVOKABLE void preparar(const QStringList& chaves, const QStringList& arquivos,
                              const QSize& tamanho, const QColor& fundo);

Q_SIGNALS:
    // Every copy asked for exists (or its banner's file cannot be shown).
    void prontas(int construidas);

private:
    std::shared_ptr<std::atomic<quint64>> m_vigente = std::make_shared<std::atomic<quint64>>(0);
};

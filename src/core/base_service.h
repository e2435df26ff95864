#pragma once

#include "core/table_repository_local.h"

#include <memory>

// What screens and controllers call to read and write records of one kind.
template <IBaseModel T>
class IService {
public:
    using Model = T;
    virtual ~IService() = default;
    virtual QCoro::Task<std::optional<T>> getFirst() = 0;
    virtual QCoro::Task<QList<T>> getAll() = 0;
    // Inserts a record never saved (stamping its creation time), else updates it.
    virtual QCoro::Task<T> saveOrUpdate(T record) = 0;
    // Stamps the deletion time and soft-deletes the row.
    virtual QCoro::Task<> remove(T record) = 0;
};

template <typename Interface, typename Repository>
class BaseService : public Interface {
public:
    using T = typename Interface::Model;
    explicit BaseService(std::shared_ptr<Repository> repository)
        : repository(std::move(repository)) {}

    QCoro::Task<std::optional<T>> getFirst() override { co_return co_await repository->getFirst(); }
    QCoro::Task<QList<T>> getAll() override { co_return co_await repository->getAll(); }
    QCoro::Task<T> saveOrUpdate(T record) override {
        if (!record.base.dataHoraCriado) {
            record.base.setDataHoraCriado();
            co_await repository->save(record);
        } else {
            co_await repository->update(record);
        }
        co_return record;
    }
    QCoro::Task<> remove(T record) override {
        record.base.dataHoraDeletado = QDateTime::currentDateTime();
        co_await repository->remove(record);
    }

    std::shared_ptr<Repository> repository;
};

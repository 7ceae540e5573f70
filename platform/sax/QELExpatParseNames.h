#pragma once

#include "sax/QELExpatNameTable.h"
#include "sax/QELExpatNamespaceResolver.h"

#include <cstddef>

// A parse's name table and the namespace resolver that resolves names into it, kept together
// from parse to parse: a name as written stays resolved as long as its prefix is bound to the
// same URI, and the resolver's prefixes and the table's texts live as long as both.
class QELExpatParseNames
{
public:
    // Names split into URI, local name and prefix when namespaces is true.
    explicit QELExpatParseNames(bool namespaces) : _Table(namespaces), _Resolver(_Table) {}
    QELExpatParseNames(const QELExpatParseNames&) = delete;
    QELExpatParseNames& operator=(const QELExpatParseNames&) = delete;

    QELExpatNameTable& Table() noexcept { return _Table; }
    QELExpatNamespaceResolver& Resolver() noexcept { return _Resolver; }
    bool SplitsNamespaces() const noexcept { return _Table.SplitsNamespaces(); }
    // Ready for the next parse: every prefix bound as no declaration had been read.
    void EndParse() noexcept { _Resolver.EndParse(); }
    // Whether so much was kept that new ones would serve the next parse better.
    bool Crowded() const noexcept { return _Table.Crowded() || _Resolver.PrefixCount() > kMostPrefixes; }

private:
    // Prefixes a resolver keeps from parse to parse.
    static constexpr std::size_t kMostPrefixes = 256;

    QELExpatNameTable _Table;
    QELExpatNamespaceResolver _Resolver;
};

#pragma once

#include "runtime/QELStatus.h"
#include "sax/QELISAXAttributes.h"
#include "sax/QELISAXLocator.h"
#include "string/QELUnicodeString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Small stand-ins for the reader's locator and attributes, for driving a handler by hand.

// Releases a component's reference when the owning pointer goes away.
struct ComponentReleaser
{
    void operator()(QELBaseUnknown* component) const
    {
        if (component != nullptr)
            component->Release();
    }
};

// Owns the creation reference of a component.
template <class T>
using ComponentPtr = std::unique_ptr<T, ComponentReleaser>;

// A locator whose answers and statuses the test sets; counts its queries and live instances.
class FakeLocator : public QELISAXLocator
{
public:
    FakeLocator() { ++LiveCount(); }
    ~FakeLocator() override { --LiveCount(); }

    HRESULT GetLineNumber(std::int32_t& value) override
    {
        ++lineQueries;
        value = line;
        return lineStatus;
    }
    HRESULT GetColumnNumber(std::int32_t& value) override
    {
        ++columnQueries;
        value = column;
        return columnStatus;
    }

    // Instances alive now.
    static int& LiveCount()
    {
        static int count = 0;
        return count;
    }

    std::int32_t line = 1;
    std::int32_t column = 1;
    HRESULT lineStatus = S_OK;
    HRESULT columnStatus = S_OK;
    int lineQueries = 0;
    int columnQueries = 0;
};

// One attribute as a reader would report it.
struct FakeAttribute
{
    std::string qName;
    std::string value;
    std::string uri;
    std::string localName;
};

// The four per-attribute queries.
enum class AttributeQuery
{
    QName,
    Value,
    URI,
    LocalName
};

// An attribute list whose queries can be made to fail; logs every query made.
class FakeAttributes : public QELISAXAttributes
{
public:
    explicit FakeAttributes(std::vector<FakeAttribute> attributes = {}) : items(std::move(attributes)) {}

    HRESULT GetLength(std::int32_t& length) override
    {
        log.push_back("GetLength");
        length = lengthOverride >= 0 ? lengthOverride : static_cast<std::int32_t>(items.size());
        return lengthStatus;
    }
    HRESULT GetQName(std::int32_t index, QELUnicodeString& text) override
    {
        return Answer(index, AttributeQuery::QName, "GetQName", text);
    }
    HRESULT GetLocalName(std::int32_t index, QELUnicodeString& text) override
    {
        return Answer(index, AttributeQuery::LocalName, "GetLocalName", text);
    }
    HRESULT GetURI(std::int32_t index, QELUnicodeString& text) override
    {
        return Answer(index, AttributeQuery::URI, "GetURI", text);
    }
    HRESULT GetValue(std::int32_t index, QELUnicodeString& text) override
    {
        return Answer(index, AttributeQuery::Value, "GetValue", text);
    }

    // Makes one query of one attribute fail with status.
    void FailAt(std::int32_t index, AttributeQuery query, HRESULT status)
    {
        failIndex = index;
        failQuery = query;
        failStatus = status;
    }

    std::vector<FakeAttribute> items;
    HRESULT lengthStatus = S_OK;
    // When not negative, the length reported instead of the number of items.
    std::int32_t lengthOverride = -1;
    // The success status every per-attribute query returns.
    HRESULT queryStatus = S_OK;
    std::vector<std::string> log;

private:
    HRESULT Answer(std::int32_t index, AttributeQuery query, const char* name, QELUnicodeString& text)
    {
        log.push_back(std::string(name) + "(" + std::to_string(index) + ")");
        if (!text.IsEmpty())
            return QELFailure(0x8000FFFFu); // the handler must pass a fresh, empty string
        if (index == failIndex && query == failQuery)
            return failStatus;
        const FakeAttribute& item = items.at(static_cast<std::size_t>(index));
        switch (query)
        {
        case AttributeQuery::QName: text = QELUnicodeString(item.qName.c_str()); break;
        case AttributeQuery::Value: text = QELUnicodeString(item.value.c_str()); break;
        case AttributeQuery::URI: text = QELUnicodeString(item.uri.c_str()); break;
        case AttributeQuery::LocalName: text = QELUnicodeString(item.localName.c_str()); break;
        }
        return queryStatus;
    }

    std::int32_t failIndex = -1;
    AttributeQuery failQuery = AttributeQuery::QName;
    HRESULT failStatus = E_FAIL;
};

// A fake attribute list that also shows its attributes in place through GetView, as
// the reader's list does; a view can be made to fail for one index.
class ViewingFakeAttributes : public FakeAttributes
{
public:
    explicit ViewingFakeAttributes(std::vector<FakeAttribute> attributes) : FakeAttributes(std::move(attributes))
    {
        for (const FakeAttribute& item : items)
            _Strings.push_back({QELUnicodeString(item.qName.c_str()), QELUnicodeString(item.localName.c_str()),
                                QELUnicodeString(item.uri.c_str()), QELUnicodeString(item.value.c_str())});
    }

    HRESULT GetView(std::int32_t index, QELSAXAttributeView& view) override
    {
        log.push_back("GetView(" + std::to_string(index) + ")");
        if (index == viewFailIndex)
            return viewFailStatus;
        if (index < 0 || static_cast<std::size_t>(index) >= _Strings.size())
            return E_INVALIDARG;
        const Parts& parts = _Strings[static_cast<std::size_t>(index)];
        view.QName = &parts.qName;
        view.LocalName = &parts.localName;
        view.URI = &parts.uri;
        view.Value = parts.value.ConvertToUCChar();
        view.ValueLength = static_cast<std::size_t>(parts.value.GetLengthInChar());
        return S_OK;
    }

    std::int32_t viewFailIndex = -1;
    HRESULT viewFailStatus = E_FAIL;

private:
    struct Parts
    {
        QELUnicodeString qName;
        QELUnicodeString localName;
        QELUnicodeString uri;
        QELUnicodeString value;
    };
    std::vector<Parts> _Strings;
};

// A handle on a new fake attribute list; fake keeps a borrowed pointer for configuring it.
inline QELISAXAttributes_var MakeAttributes(std::vector<FakeAttribute> attributes, FakeAttributes** fake = nullptr)
{
    auto* made = new FakeAttributes(std::move(attributes));
    if (fake != nullptr)
        *fake = made;
    return QELISAXAttributes_var::Adopt(made);
}

// A handle on a new fake attribute list that offers views.
inline QELISAXAttributes_var MakeViewingAttributes(std::vector<FakeAttribute> attributes,
                                                   ViewingFakeAttributes** fake = nullptr)
{
    auto* made = new ViewingFakeAttributes(std::move(attributes));
    if (fake != nullptr)
        *fake = made;
    return QELISAXAttributes_var::Adopt(made);
}

/*
 * Copying, lending, freeing and comparing of field values, the steps that need FieldGroupList as a
 * complete type.
 */
#include "transport/FieldValue.h"

#include "transport/FieldGroup.h"

namespace ztg::transport {

// A lent text or list becomes one the copy owns, so the copy may outlive the decoded message.
FieldValue::FieldValue(const FieldValue &other)
{
    if (const FieldText *text = other.as<FieldText>()) {
        std::construct_at(textSlot(), *text);
    } else if (const FieldGroupList *list = other.list()) {
        store(std::make_unique<FieldGroupList>(*list).release(), kList);
    } else {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    }
}

// memory must outlast this value, which destroys the list there but does not free its bytes.
FieldGroupList &FieldValue::lendList(void *memory)
{
    FieldValue made;
    made.store(std::construct_at(static_cast<FieldGroupList *>(memory)), kLentList);
    replaceWith(made);
    return *list();
}

void FieldValue::releaseList() noexcept
{
    FieldGroupList *held = list();
    // A lent list lies inside the message's block, so delete would free an address the heap never
    // gave out.
    if (code() == kLentList)
        std::destroy_at(held);
    else
        std::default_delete<FieldGroupList>()(held);
}

bool FieldValue::sameContent(const FieldValue &other) const
{
    // Equal kinds let the text and list branches dereference other's pointer unchecked.
    if (kind() != other.kind())
        return false;
    if (const FieldText *text = as<FieldText>())
        return *text == *other.as<FieldText>();
    if (const FieldGroupList *mine = list())
        return mine->sameContent(*other.list());
    // Numbers bitwise, so that NaN equals NaN and -0.0 differs from 0.0.
    return kind() == FieldKind::None || std::memcmp(m_bytes, other.m_bytes, kind() == FieldKind::Int ? 4 : 8) == 0;
}

} // namespace ztg::transport

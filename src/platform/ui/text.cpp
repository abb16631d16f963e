/*
 * Strips the tags on each call, leaving the stored text as it is.
 */
#include "platform/ui/text.h"

#include "platform/assets/component_registry.h"
#include "platform/ui/rich_text.h"

namespace engine {

REGISTER_COMPONENT(Text)

std::string Text::PlainText() const {
  return richText ? StripRichText(text) : text;
}

}  // namespace engine

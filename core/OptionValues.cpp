/*
 * Fills and reads option fields through the catalogue's member pointers.
 */
#include "core/OptionValues.h"

#include "core/ConfKey.h"
#include "core/OptionCatalogue.h"

namespace korvex {

// Fields have no initialisers of their own, so one without a row in KEYS would stay indeterminate.
OptionValues::OptionValues() {
    for (const auto& key : OptionCatalogue::KEYS) {
        if (key.type == OptionCatalogue::TYPE::INT)
            this->*key.intField = static_cast<int>(key.defaultValue);
        else
            this->*key.floatField = key.defaultValue;
    }
}

// The key's row must be an integer one; float rows hold a null intField.
int& OptionValues::operator[](ConfKey<int> key) {
    return this->*key.Key().intField;
}
int OptionValues::operator[](ConfKey<int> key) const {
    return this->*key.Key().intField;
}
float& OptionValues::operator[](ConfKey<float> key) {
    return this->*key.Key().floatField;
}
float OptionValues::operator[](ConfKey<float> key) const {
    return this->*key.Key().floatField;
}

}  // namespace korvex

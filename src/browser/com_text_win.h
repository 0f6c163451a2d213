// Small owners for the COM text and value types the browser control speaks.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace verev::browser {

// Owns one BSTR. Move-only: a copy would free the string twice.
class UniqueBstr {
 public:
  UniqueBstr() = default;
  explicit UniqueBstr(std::wstring_view text)
      : bstr_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  UniqueBstr(UniqueBstr&& other) noexcept : bstr_(std::exchange(other.bstr_, nullptr)) {}
  UniqueBstr& operator=(UniqueBstr&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.bstr_, nullptr));
    return *this;
  }
  ~UniqueBstr() { Reset(); }

  BSTR get() const { return bstr_; }
  // For out-parameters: frees what is held and hands out the slot.
  BSTR* Receive() {
    Reset();
    return &bstr_;
  }
  std::wstring str() const { return bstr_ ? std::wstring(bstr_, SysStringLen(bstr_)) : std::wstring(); }
  void Reset(BSTR b = nullptr) {
    if (bstr_) SysFreeString(bstr_);
    bstr_ = b;
  }

 private:
  BSTR bstr_ = nullptr;
};

// Owns one VARIANT and clears it. Move-only for the same reason.
class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&v_); }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  UniqueVariant(UniqueVariant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
  UniqueVariant& operator=(UniqueVariant&& other) noexcept {
    if (this != &other) {
      VariantClear(&v_);
      v_ = other.v_;
      VariantInit(&other.v_);
    }
    return *this;
  }
  ~UniqueVariant() { VariantClear(&v_); }

  VARIANT* get() { return &v_; }
  const VARIANT& ref() const { return v_; }
  VARIANT* Receive() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

}  // namespace verev::browser

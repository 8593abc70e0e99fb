/*
 * Makes one widget into a horizontally scrolling row of equal-width items, drawn through the
 * widget's on_paint. The pointer, wheel and key handlers set up in the constructor all move
 * scroll_ or selected_, which stay within 0..MaxScroll() and 0..Count()-1. Select scrolls the
 * chosen item into view and calls on_change only when the choice changed. Paint lays out one cell
 * per item, clipped to the box, and leaves their contents to paint_item.
 */
#include "platform/HorizontalList.h"

#include <algorithm>
#include <cmath>

#include "common/Consts.h"

namespace kirpo {

// The handlers capture this, so the list must outlive any use of the widget's callbacks.
HorizontalList::HorizontalList(Widget& box, float item_width) : box_(box), item_w_(item_width) {
  box_.focusable = true;
  box_.hit_test = true;
  box_.on_paint = [this](Canvas& c, const RectF& dst) { Paint(c, dst); };
  box_.on_mouse_down = [this](float x, float) {
    press_x_ = x;
    press_scroll_ = scroll_;
    swiping_ = false;
  };
  box_.on_drag = [this](float x, float) {
    // A press becomes a swipe only after moving SwipeDistance units. From then on, the row follows
    // the pointer, measured from where it stood at the press.
    if (!swiping_ && std::fabs(x - press_x_) < SwipeDistance) return;
    swiping_ = true;
    scroll_ = std::clamp(press_scroll_ - (x - press_x_), 0.0f, MaxScroll());
  };
  box_.on_mouse_up = [this](float x, float) {
    // A release that ends a swipe selects nothing.
    if (swiping_) {
      swiping_ = false;
      return;
    }
    const int index = ItemAt(x);
    if (index < 0) return;
    Select(index);
    if (on_item_click) on_item_click(index);
  };
  // Vertical steps scroll the row too: steps_y = -1 adds WheelStep to scroll_, showing later
  // items.
  box_.on_wheel = [this](float steps_x, float steps_y) { ScrollBy((steps_x - steps_y) * WheelStep); };
  // Home and End reach the ends of a long row (the player's own levels come after the 57), the page
  // keys move by as many items as the box shows.
  box_.on_key_down = [this](int vk, bool) {
    // A box 600 wide with items 100 wide gives a page of 6, and never less than 1.
    const int page = std::max(1, static_cast<int>(box_.w / item_w_));
    int step = 0;
    switch (vk) {
      case VK_LEFT: step = -1; break;
      case VK_RIGHT: step = 1; break;
      case VK_PRIOR: step = -page; break;
      case VK_NEXT: step = page; break;
      case VK_HOME: step = -Count(); break;
      case VK_END: step = Count(); break;
      default: return false;
    }
    // With nothing selected (-1), the step counts from item 0. Home and End overshoot by Count(),
    // and Select clamps that to the first or last item.
    if (!items_.empty()) Select(std::max(0, selected_) + step);
    return true;
  };
}

void HorizontalList::Clear() {
  items_.clear();
  selected_ = -1;
  scroll_ = 0;
}

void HorizontalList::Add(Item item) { items_.push_back(std::move(item)); }

void HorizontalList::Select(int index) {
  if (items_.empty()) return;
  index = std::clamp(index, 0, Count() - 1);
  const bool changed = index != selected_;
  selected_ = index;
  KeepSelectionVisible();
  if (changed && on_change) on_change(index);
}

void HorizontalList::ScrollBy(float units) { scroll_ = std::clamp(scroll_ + units, 0.0f, MaxScroll()); }

int HorizontalList::ItemAt(float x) const {
  if (x < 0 || x >= box_.w) return -1;
  // With item_w_ 100, scroll_ 250 and x 30, floor(280 / 100) gives item 2.
  const int index = static_cast<int>(std::floor((x + scroll_) / item_w_));
  return index >= 0 && index < Count() ? index : -1;
}

float HorizontalList::MaxScroll() const { return std::max(0.0f, Count() * item_w_ - box_.w); }

void HorizontalList::KeepSelectionVisible() {
  const float left = selected_ * item_w_, right = left + item_w_;
  if (left < scroll_) scroll_ = left;
  // The view moves only as far as needed: item 5 (right edge 600) in a 300-wide box at scroll 0
  // sets scroll_ to 300.
  if (right > scroll_ + box_.w) scroll_ = right - box_.w;
  scroll_ = std::clamp(scroll_, 0.0f, MaxScroll());
}

void HorizontalList::Paint(Canvas& canvas, const RectF& dst) const {
  if (box_.w <= 0) return;
  const float scale = dst.Width() / box_.w;
  canvas.SetClip(dst);
  // Starts at the first item partly in view, and stops at the first cell whose left edge lies past
  // the box.
  const int first = std::max(0, static_cast<int>(scroll_ / item_w_));
  for (int i = first; i < Count(); ++i) {
    const float left = dst.left + (i * item_w_ - scroll_) * scale;
    if (left >= dst.right) break;
    const RectF cell{left, dst.top, left + item_w_ * scale, dst.bottom};
    canvas.FillRect(cell, i % 2 ? odd_background : even_background, 1.0f);
    if (paint_item) paint_item(canvas, cell, items_[static_cast<size_t>(i)], i, i == selected_, scale);
  }
  canvas.ResetClip();
}

// Fills a rounded tag with a vertical gradient, then writes bold text centred both ways.
void DrawNumberTag(Canvas& canvas, const RectF& box, const std::string& text, uint32_t top_argb, uint32_t bottom_argb,
                   float radius, float text_px, uint32_t text_argb) {
  canvas.FillRoundRect(box, radius, top_argb, bottom_argb, 1.0f);
  canvas.DrawText(text, box, text_px, true, text_argb, 1.0f, TextAlign::Center, TextAlign::Center);
}

}  // namespace kirpo

#version 330 core
// Washes the picture towards grey by the amount (0 leaves it unchanged).
in vec2 vUV;
uniform sampler2D uTexture;
uniform float uAmount;
out vec4 fragColor;

void main() {
  vec3 c = texture(uTexture, vUV).rgb;
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(c, vec3(grey), clamp(uAmount, 0.0, 1.0)), 1.0);
}
